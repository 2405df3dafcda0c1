#pragma once

#include "core/base/InstantRange.h"
#include "core/day/DayGap.h"
#include "core/day/DayMeeting.h"
#include "core/day/DayNote.h"
#include "core/day/DayScreenshot.h"
#include "core/day/DaySpan.h"
#include "core/notes/Clip.h"

#include <optional>
#include <vector>

namespace quillmere {

// Everything recorded in one interval, read in one snapshot. Equal values mean nothing changed.
struct DayData {
    InstantRange range{};
    std::vector<DaySpan> spans{};             // by stored start, then id
    std::vector<DayScreenshot> screenshots{}; // by capture time, then id
    std::vector<DayGap> gaps{};               // in the order of the spans they follow
    std::vector<DayMeeting> meetings{};       // by start, then id
    std::vector<DayNote> notes{};             // by creation, then id
    std::vector<Clip> clips{};                // first clipped in the interval, by that time, then id
    Seconds idleThreshold{0};                 // the gaps were found with it; merging uses it too

    // Nothing recorded: no spans, screenshots, meetings, notes or clips (gaps are not looked at).
    bool isEmpty() const;
    // The later of the last span's end and the last screenshot's time (last in list order).
    std::optional<Instant> lastActivity() const;

    friend bool operator==(const DayData&, const DayData&) = default;
};

} // namespace quillmere
