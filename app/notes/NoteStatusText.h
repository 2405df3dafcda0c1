#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/DayMeeting.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillmere {

// A note's date in its status line: the clock time for today, else day, abbreviated month and the
// 24-hour time as the locale arranges them.
QString formatNoteDate(Instant date, Instant now, const TimeZone& zone, std::string_view localeId);

// The pieces of a note window's status line, left to right.
struct NoteStatusText {
    QString created;                    // "Created 14:05"
    std::optional<QString> edited;      // "Edited 14:20", once a save came a minute or more after creation
    std::optional<QString> meeting;     // the title of the meeting the note belongs to
    static inline const QString hint = QStringLiteral("Markdown, saved while you type");

    static NoteStatusText of(Instant createdAt, std::optional<Instant> updatedAt,
                             const std::optional<DayMeeting>& meeting, Instant now, const TimeZone& zone,
                             std::string_view localeId);
};

} // namespace quillmere
