#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/day/DayData.h"
#include "core/digests/LogBuilder.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"

#include <string>
#include <string_view>

// One recorded working day, Wednesday 12 March 2025 from 04:00 at one hour east of UTC, with every
// kind of record the day log knows: spans (a private one, a 20 s excursion, a 90 s one, one across a
// meeting), gaps of each kind, a digested meeting with a marked moment inside it and a note in its
// grace period, a meeting without digest, described, private, pending, skipped, failed and unfinished
// screenshots, notes, and a clip with and one without page digest.
namespace quillmere::test::SummaryFixtureDay {

DayRange day();
// The instant of a clock time of that day.
Instant at(int hours, int minutes, int seconds = 0);
// Hides the bank application.
PrivateRules rules();
// The digest of the design review; the standup has none.
LogBuilder::Digests meetingDigests();
// The digest of the release notes page; the recipe page has none.
LogBuilder::Digests pageDigests();

// The one screenshot still waiting for its description, at 12:40 in the text editor; its image is
// not written.
inline constexpr std::string_view pendingImagePath = "shots/2025-03-12/12-40-00.jpg";

// Writes the day's rows.
void write(AppDatabase& db);
// The day as the day query reads it from a fresh database, with an idle threshold of 300 s.
DayData load();

// The day log with the digests above and the 30 s threshold, written out by hand.
inline constexpr std::string_view expectedLog = "08:00-08:40  Text Editor  \"plan.md\"\n"
                                                "08:10  [screen] Editing the plan for March\n"
                                                "08:40-08:55  (idle)\n"
                                                "08:55-09:20  Terminal\n"
                                                "09:20-09:50  (locked)\n"
                                                "09:50-10:00  Code  \"main.cpp\"\n"
                                                "10:00-10:30  [meeting] Design review\n"
                                                "    Agreed to ship the cache.\n"
                                                "    Owner: Ana.\n"
                                                "10:30-10:55  Code  \"main.cpp\"\n"
                                                "10:55-12:00  (asleep)\n"
                                                "12:30-13:00  Text Editor  \"plan.md\"\n"
                                                "13:00-13:30  (paused)\n"
                                                "13:30-13:31  Calculator\n"
                                                "13:31-14:00  Text Editor  \"plan.md\"\n"
                                                "15:00-15:20  Google Chrome  \"Release notes\"  "
                                                "https://news.example/release\n"
                                                "15:02  [page] Release notes  https://news.example/release\n"
                                                "    What changed in 2.0.\n"
                                                "    - faster sync\n"
                                                "15:05  [marked] Note: Check the release date\n"
                                                "16:00-16:30  [meeting] Standup\n"
                                                "16:00-16:30  Microsoft Teams  \"Standup | Microsoft Teams\"\n"
                                                "16:10  [note] Standup notes\n"
                                                "16:30-17:15  Text Editor  \"plan.md\"\n"
                                                "17:00  [note] Groceries\n"
                                                "17:10  [page] Recipes  https://food.example/pie";
// The one line of that log that the 120 s threshold leaves out.
inline constexpr std::string_view ninetySecondSpanLine = "13:30-13:31  Calculator";

} // namespace quillmere::test::SummaryFixtureDay
