#pragma once

#include "core/base/InstantRange.h"

#include <filesystem>

namespace quillmere::bench {

// A data folder whose database holds a year of heavy use: about 150,000 focus spans, 30,000 periodic
// screenshots each with an analysis, and 2,000 meetings, spread over the working hours (08:00 to
// 18:00, Europe/Berlin) of the 365 days in `days`. The content is the same on every run.
class YearOfUse {
public:
    static constexpr int spanCount = 150'000;
    static constexpr int screenshotCount = 30'000;
    static constexpr int meetingCount = 2'000;

    // Fills the database of an existing, empty folder, with every text hash filled.
    static void build(const std::filesystem::path& folder, const InstantRange& days);

    // The folder of one such year (2024), built on first use in a temporary folder that is
    // removed when the program ends; later callers in the same run reuse it.
    static const std::filesystem::path& shared();
    // The days `shared()` covers.
    static InstantRange sharedDays();
};

} // namespace quillmere::bench
