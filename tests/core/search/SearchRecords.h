#pragma once

#include "core/base/Time.h"
#include "core/storage/AppDatabase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillmere::test {

// Writes the source rows of search documents with chosen ids and instants, each in one write, so a test
// reads as its records.
class SearchRecords {
public:
    explicit SearchRecords(std::shared_ptr<AppDatabase> db, int tzOffset = 3600);

    struct Window {
        std::string bundleId;
        std::string appName;
        std::optional<std::string> title;
        std::optional<std::string> url;
    };

    void span(std::int64_t id, Instant start, std::optional<Instant> end, const Window& window);
    // A span whose offset is stored as given.
    void span(std::int64_t id, Instant start, std::optional<Instant> end, const Window& window, int tzOffset);
    void screenshot(std::int64_t id, Instant takenAt, const std::optional<Window>& window,
                    const std::string& kind = "periodic", const std::optional<std::string>& note = std::nullopt);
    void analysis(std::int64_t screenshotId, Instant createdAt, const std::string& response);
    void note(std::int64_t id, Instant createdAt, const std::string& title, const std::string& body);
    void voice(std::int64_t id, Instant start, Instant end, const std::string& transcript);
    void meeting(std::int64_t id, Instant start, std::optional<Instant> end, const std::string& title,
                 const std::string& notes = "", std::optional<Instant> lastSeen = std::nullopt);
    void meetingDigest(std::int64_t meetingId, Instant createdAt, const std::string& response);
    void summary(const std::string& day, Instant createdAt, Instant coversUntil, const std::string& response);
    void clip(std::int64_t id, Instant at, const std::string& bundleId, const std::string& url,
              const std::string& title, const std::string& content);
    void pageDigest(std::int64_t clipId, Instant createdAt, const std::string& response);

private:
    std::shared_ptr<AppDatabase> m_db;
    int m_tzOffset;
};

} // namespace quillmere::test
