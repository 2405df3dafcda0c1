#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/DayData.h"
#include "core/day/DayMeeting.h"
#include "core/llm/PromptTemplate.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class AppClock;
class AppDatabase;

// The four texts a meeting digest is written from: the meeting's title, its time, the user's notes
// for it and the log of what happened on the computer while it ran (with the notes and marked moments
// the meeting owns). A plain value; building it is pure, loading it reads the database.
struct MeetingInput {
    // The title's words joined by single blanks; may be empty.
    std::string title;
    // "Tue 4 Mar 2025 14:00-14:45", or "Tue 4 Mar 2025 23:30-Wed 5 Mar 00:15" across midnight.
    std::string time;
    // The meeting's own notes, trimmed; "none" when empty.
    std::string notes;
    // The day log of the meeting's time with note bodies; "none" when empty.
    std::string log;

    struct Loaded;

    // Reads the meeting row, then the day from its start to ten minutes past its end (an open meeting
    // ends now, by `clock`), and builds the input. None when the row does not exist; database errors
    // pass on unchanged.
    static std::optional<Loaded> load(std::int64_t meetingId, const std::shared_ptr<AppDatabase>& db,
                                      const AppClock& clock, const PrivateRules& rules, Seconds idleThreshold,
                                      const TimeZone& calendar);
    // The input of `meeting` from data around it: spans cut to the meeting, the periodic screenshots
    // inside it, and the notes and marked moments the meeting owns among the data's meetings.
    static MeetingInput build(const DayMeeting& meeting, const DayData& data, const PrivateRules& rules,
                              const TimeZone& calendar);
    // The time text of a meeting from `start` to `end` in the calendar.
    static std::string timeText(Instant start, Instant end, const TimeZone& calendar);

    // "title" (label "Meeting"), "time" ("Time"), "notes" ("My notes") and "log" ("Meeting log").
    std::vector<PromptTemplate::Value> values() const;
    // The SHA-256 of the four texts joined by U+001F, as 64 lower-case hexadecimal digits.
    std::string fingerprint() const;

    friend bool operator==(const MeetingInput&, const MeetingInput&) = default;
};

struct MeetingInput::Loaded {
    DayMeeting meeting;
    MeetingInput input;
};

} // namespace quillmere
