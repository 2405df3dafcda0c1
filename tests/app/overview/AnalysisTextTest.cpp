#include "app/overview/AnalysisText.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using Style = AnalysisText::Style;

struct Case {
    ScreenshotStatus status;
    std::optional<std::string> analysis;
    std::optional<std::string> lastError;
    AnalysisText expected;
};

TEST(AnalysisTextTest, saysWhatTheModelWroteOrWhereTheAnalysisStands)
{
    const Case cases[] = {
        {ScreenshotStatus::pending, "Old text", {}, {"Old text", Style::secondary, true}},
        {ScreenshotStatus::pending, {}, {}, {"Pending analysis", Style::secondary, false}},
        {ScreenshotStatus::done, "Editing", {}, {"Editing", Style::normal, false}},
        {ScreenshotStatus::done, {}, {}, {"", Style::normal, false}},
        // A failed redo keeps the earlier description.
        {ScreenshotStatus::failed, "Earlier", "timeout", {"Earlier", Style::normal, false}},
        {ScreenshotStatus::failed, {}, "timeout", {"Analysis failed: timeout", Style::failure, false}},
        {ScreenshotStatus::failed, {}, {}, {"Analysis failed: unknown error", Style::failure, false}},
        {ScreenshotStatus::skipped, "Leaked", {}, {"Not analysed (private)", Style::locked, false}},
        {ScreenshotStatus::awaitingNote, {}, {}, {"Waiting for note", Style::secondary, false}},
    };
    for (const Case& c : cases) {
        DayScreenshot shot;
        shot.status = c.status;
        shot.analysis = c.analysis;
        shot.lastError = c.lastError;
        EXPECT_EQ(AnalysisText::of(shot), c.expected) << c.expected.text;
    }
}

} // namespace
} // namespace quillmere
