#include "core/digests/SummaryRunLog.h"

#include "core/base/ReadFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

using namespace quillmere;
namespace fs = std::filesystem;

namespace {

class SummaryRunLogTest : public test::Sandbox {};

TEST_F(SummaryRunLogTest, liesInTheDataFolderAndCreatesNothingUntilAWrite)
{
    const SummaryRunLog runLog(sandbox());
    EXPECT_EQ(runLog.directory(), sandbox() / "summary-runs");
    EXPECT_FALSE(fs::exists(runLog.directory()));
}

TEST_F(SummaryRunLogTest, createsTheDayAndRunFoldersAndReplacesAFileWhole)
{
    const SummaryRunLog runLog(sandbox());
    const fs::path file = runLog.directory() / "2025-03-07" / "page-12-20250307-090503" / "prompt.txt";

    runLog.write("a long first prompt", file);
    runLog.write("second", file);

    EXPECT_EQ(readFile(file), "second");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SummaryRunLogTest, logsAFailedWriteAndReturns)
{
    const test::LogCapture log;
    std::ofstream(sandbox() / "day") << "not a folder";

    SummaryRunLog(sandbox()).write("text", sandbox() / "day" / "run" / "prompt.txt");

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Quillmere: writing summary run log failed: ")) << lines[0];
}

TEST(SummaryRunLog, showsJsonBodiesIndentedAndEverythingElseAsText)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"({"url":"http://x/y","model":"m"})", "{\n  \"model\": \"m\",\n  \"url\": \"http://x/y\"\n}"},
        {R"([1,{"b":2,"a":3}])", "[\n  1,\n  {\n    \"a\": 3,\n    \"b\": 2\n  }\n]"},
        {"<html>Bad Gateway</html>", "<html>Bad Gateway</html>"},
        {"42", "42"},
        {"\"a\\/b\"", "\"a\\/b\""},
        {"broken \xff\xfe end", "broken \uFFFD\uFFFD end"},
    };
    for (const auto& [body, text] : cases)
        EXPECT_EQ(SummaryRunLog::bodyText(body), text) << body;
}

TEST(SummaryRunLog, stampsRunsInTheGivenZoneWithAsciiDigitsWhateverTheLocale)
{
    // 2025-03-07 08:05:03 UTC.
    const Instant at = instantFromEpochSeconds(1741334703.0);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("th_TH@calendar=buddhist;numbers=thai"), status);

    const std::string berlin = SummaryRunLog::runStamp(at, *TimeZone::named("Europe/Berlin"));
    const std::string tokyo = SummaryRunLog::runStamp(at, *TimeZone::named("Asia/Tokyo"));
    icu::Locale::setDefault(previous, status);

    EXPECT_EQ(berlin, "20250307-090503");
    EXPECT_EQ(tokyo, "20250307-170503");
    EXPECT_EQ(SummaryRunLog::runStamp(at, TimeZone::fixed(-10 * 3600)), "20250306-220503");
}

} // namespace
