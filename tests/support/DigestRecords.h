#pragma once

#include "core/base/Time.h"
#include "core/storage/AppDatabase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere::test {

// Rows the digest services read, written straight into the tables (offset 0, UTC).
void insertMeeting(AppDatabase& db, std::int64_t id, Instant start, std::optional<Instant> end,
                   const std::string& title, const std::string& notes = "");
void insertSpan(AppDatabase& db, Instant start, Instant end, const std::string& appName,
                const std::string& windowTitle);
void insertNote(AppDatabase& db, Instant createdAt, const std::string& title, const std::string& body);
void insertMarkedMoment(AppDatabase& db, Instant takenAt, const std::string& note);
void insertClip(AppDatabase& db, std::int64_t id, Instant firstClippedAt, Instant clippedAt, const std::string& url,
                const std::string& title, const std::string& content);

} // namespace quillmere::test
