#pragma once

#include "core/base/DayRange.h"
#include "core/base/InstantRange.h"
#include "core/base/Time.h"
#include "core/day/DayData.h"
#include "core/day/RecentDay.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillmere {

class AppClock;
class AppDatabase;

// The read side of a day. Holds no state of its own; every operation runs on the caller's thread and
// passes database errors on unchanged. The clock gives "now" for open spans and running meetings and
// must outlive the query.
class DayQuery {
public:
    DayQuery(std::shared_ptr<AppDatabase> db, const AppClock& clock);

    // Everything recorded in the interval, in one read transaction: spans cut to it with the gaps
    // longer than `idleThreshold` between them, screenshots with their latest analysis, the meetings
    // overlapping it, and the notes and clips created in it.
    DayData load(const InstantRange& range, Seconds idleThreshold) const;
    // The keys of the days (of `dayStartMinutes`, in each span's own offset) on which a focus span
    // started inside the interval.
    std::set<std::string> daysWithActivity(const InstantRange& range, int dayStartMinutes) const;
    // The newest days with activity up to and including `endingAt`, newest first, at most `limit`,
    // looking back at most 364 days; each day with its totals and its summary's first sentence. One read,
    // of the spans and summaries only.
    std::vector<RecentDay> recentDays(const DayRange& endingAt, std::size_t limit) const;

private:
    std::shared_ptr<AppDatabase> m_db;
    const AppClock* m_clock;
};

} // namespace quillmere
