#pragma once

#include "core/base/TimeZone.h"
#include "core/base/Time.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace quillmere {

// The "Digest" heading of a meeting's or a clip's detail: the version menu once there are two
// versions, the Generate button when there is one, and under them when and by which model the shown
// version was written.
class DigestVersionsHeader {
public:
    // `versions` oldest first; `pick` is called with the id picked in the menu.
    template <class Digest>
    static void add(QVBoxLayout& column, const std::vector<Digest>& versions, const std::optional<Digest>& shown,
                    QPushButton* generate, const TimeZone& zone, std::function<void(std::int64_t)> pick)
    {
        std::vector<std::int64_t> ids;
        for (const Digest& version : versions)
            ids.push_back(version.id);
        std::optional<Shown> written;
        if (shown)
            written = Shown{shown->id, shown->createdAt, shown->model};
        addParts(column, ids, written, generate, zone, std::move(pick));
    }

private:
    struct Shown {
        std::int64_t id;
        Instant createdAt;
        std::string model;
    };

    static void addParts(QVBoxLayout& column, const std::vector<std::int64_t>& ids, const std::optional<Shown>& shown,
                         QPushButton* generate, const TimeZone& zone, std::function<void(std::int64_t)> pick);
};

} // namespace quillmere
