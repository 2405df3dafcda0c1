#include "core/capture/ScreenshotFiles.h"

#include "core/base/ReadFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace quillmere;
using quillmere::test::Sandbox;

namespace {

const Instant morning = instantFromEpochSeconds(1772870703);  // 2026-03-07 09:05:03 at +01:00
const Instant afterMidnight = instantFromEpochSeconds(1772933400); // 2026-03-08 02:30:00 at +01:00
const TimeZone berlinWinter = TimeZone::fixed(3600);

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ScreenshotFiles, namesAFileAfterTheCalendarDateAndTimeOfCapture)
{
    struct Case {
        Instant at;
        TimeZone zone;
        int suffix;
        std::string_view folder;
        std::string expected;
    };
    const std::vector<Case> cases{
        {morning, berlinWinter, 0, ScreenshotFiles::folder, "shots/2026-03-07/090503.jpg"},
        {morning, berlinWinter, 1, ScreenshotFiles::markedFolder, "marked/2026-03-07/090503-1.jpg"},
        {morning, berlinWinter, 12, ScreenshotFiles::folder, "shots/2026-03-07/090503-12.jpg"},
        {morning, berlinWinter, -1, ScreenshotFiles::folder, "shots/2026-03-07/090503.jpg"},
        // The date at midnight, although the user's day that began at 04:00 yesterday still runs.
        {afterMidnight, berlinWinter, 0, ScreenshotFiles::folder, "shots/2026-03-08/023000.jpg"},
        // The same instant elsewhere falls on another date and time.
        {afterMidnight, *TimeZone::named("America/New_York"), 0, ScreenshotFiles::folder,
         "shots/2026-03-07/203000.jpg"},
        {morning + Seconds(0.9996), berlinWinter, 0, ScreenshotFiles::folder, "shots/2026-03-07/090503.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenshotFiles::relativePath(c.at, c.zone, c.suffix, c.folder), c.expected);
}

class ScreenshotFilesWrite : public Sandbox {};

TEST_F(ScreenshotFilesWrite, countsUpFromATakenName)
{
    std::vector<std::string> paths;
    for (const char* bytes : {"first", "second", "third"})
        paths.push_back(ScreenshotFiles::write(bytes, morning, berlinWinter, sandbox(), ScreenshotFiles::folder));
    EXPECT_EQ(paths, (std::vector<std::string>{"shots/2026-03-07/090503.jpg", "shots/2026-03-07/090503-1.jpg",
                                               "shots/2026-03-07/090503-2.jpg"}));
    EXPECT_EQ(readFile(sandbox() / paths[0]), "first");
    EXPECT_EQ(readFile(sandbox() / paths[2]), "third");
}

TEST_F(ScreenshotFilesWrite, writesTheImageForItsOwnerOnlyInOwnerOnlyFolders)
{
    const std::string path =
        ScreenshotFiles::write("jpeg", morning, berlinWinter, sandbox(), ScreenshotFiles::markedFolder);
    EXPECT_EQ(modeOf(sandbox() / path), 0600u);
    EXPECT_EQ(modeOf(sandbox() / "marked" / "2026-03-07"), 0700u);
    EXPECT_EQ(modeOf(sandbox() / "marked"), 0700u);
}

} // namespace
