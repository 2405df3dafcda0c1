#include "core/capture/AnalysisPromptValues.h"

#include <gtest/gtest.h>

using namespace quillmere;
using PromptTemplate::Value;

TEST(AnalysisPromptValues, buildsTheValuesOfAScreenshotAndOfAMarkedMoment)
{
    const Instant at = instantFromEpochSeconds(1741356300.0); // 2025-03-07 14:05 UTC
    const TimeZone utc = TimeZone::fixed(0);
    const ForegroundState editor{"code", "Code", "main.cpp", std::nullopt};
    struct Case {
        std::optional<ForegroundState> window;
        std::optional<ScreenshotScope> scope;
        std::optional<std::string> note;
        std::string windowText;
        std::string scopeText;
        std::string noteText;
    };
    const Case cases[] = {
        {editor, ScreenshotScope::window, "Call Anna", "Code \u2014 main.cpp", "one window", "Call Anna"},
        {editor, ScreenshotScope::display, " \n Call Anna\tback \r\n", "Code \u2014 main.cpp", "the whole screen",
         "Call Anna\tback"},
        {std::nullopt, std::nullopt, std::nullopt, "unknown", "the screen", "none"},
        {editor, std::nullopt, " \n\u00a0\n ", "Code \u2014 main.cpp", "the screen", "none"},
        {editor, ScreenshotScope::window, "", "Code \u2014 main.cpp", "one window", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scopeText + " / " + c.note.value_or("no note"));
        const std::vector<Value> shot = {
            {"time", "Time", "2025-03-07 14:05"},
            {"window", "Window", c.windowText},
            {"scope", "Captured", c.scopeText},
        };
        std::vector<Value> marked = shot;
        marked.push_back({"note", "Note", c.noteText});
        EXPECT_EQ(AnalysisPromptValues::analysisValues(at, utc, c.window, c.scope), shot);
        EXPECT_EQ(AnalysisPromptValues::markedValues(at, utc, c.window, c.scope, c.note), marked);
    }
}
