#pragma once

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillmere {

// The menu of a digest's stored versions: newest first, each "Version " and its place in the
// oldest-first list; picking one hands on its id.
class VersionMenu final : public QComboBox {
    Q_OBJECT

public:
    // `ids` oldest first; `shownId` the version shown now.
    VersionMenu(const std::vector<std::int64_t>& ids, std::int64_t shownId, std::function<void(std::int64_t)> picked,
                QWidget* parent = nullptr);
};

} // namespace quillmere
