#include "core/llm/PromptTemplate.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillmere;
using PromptTemplate::Value;

namespace {

const std::vector<Value> screenshot = {
    {"time", "Time", "2025-03-07 09:05"},
    {"window", "Window", "Editor \u2014 notes.md"},
    {"scope", "Captured", "one window"},
};

struct FillCase {
    const char* what;
    std::string templateText;
    std::vector<Value> values;
    std::string rendered;
    std::string renderedAppendingMissing;
};

TEST(PromptTemplate, fillsTemplatesByBothRules)
{
    const FillCase cases[] = {
        {"one placeholder mentioned", "Look at {{window}}.", screenshot, "Look at Editor \u2014 notes.md.",
         "Look at Editor \u2014 notes.md.\n\nTime: 2025-03-07 09:05\n\nCaptured: one window"},
        {"no placeholder mentioned", "Describe.", screenshot,
         "Describe.\n\nTime: 2025-03-07 09:05\nWindow: Editor \u2014 notes.md\nCaptured: one window",
         "Describe.\n\nTime: 2025-03-07 09:05\n\nWindow: Editor \u2014 notes.md\n\nCaptured: one window"},
        {"only the time mentioned", "At {{time}}:", screenshot, "At 2025-03-07 09:05:",
         "At 2025-03-07 09:05:\n\nWindow: Editor \u2014 notes.md\n\nCaptured: one window"},
        {"every placeholder mentioned, one twice", "{{time}} {{window}} {{scope}} {{time}}", screenshot,
         "2025-03-07 09:05 Editor \u2014 notes.md one window 2025-03-07 09:05",
         "2025-03-07 09:05 Editor \u2014 notes.md one window 2025-03-07 09:05"},
        {"a text over several lines", "Notes:", {{"note", "Note", "first\nsecond"}}, "Notes:\n\nNote: first\nsecond",
         "Notes:\n\nNote:\nfirst\nsecond"},
        {"spaced or capitalised names are no placeholders", "{{ time }} {{Time}}", {{"time", "Time", "09:05"}},
         "{{ time }} {{Time}}\n\nTime: 09:05", "{{ time }} {{Time}}\n\nTime: 09:05"},
        {"unknown placeholders stay", "{{log}} and {{time}}", {{"time", "Time", "09:05"}}, "{{log}} and 09:05",
         "{{log}} and 09:05"},
        {"a value's text filled in by a later value", "{{a}}", {{"a", "A", "see {{b}}"}, {"b", "B", "bee"}},
         "see bee", "see {{b}}\n\nB: bee"},
        {"an appended block keeps a later value's placeholder", "T {{b}}",
         {{"a", "A", "x {{b}} y"}, {"b", "B", "FILLED"}}, "T FILLED", "T FILLED\n\nA: x {{b}} y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PromptTemplate::render(c.templateText, c.values), c.rendered);
        EXPECT_EQ(PromptTemplate::renderAppendingMissing(c.templateText, c.values), c.renderedAppendingMissing);
    }
}

TEST(PromptTemplate, fillsALaterPlaceholderThatAnEarlierValueBroughtInWhenTheTemplateMentionsIt)
{
    const std::vector<Value> values = {{"a", "A", "see {{b}}"}, {"b", "B", "bee"}};
    EXPECT_EQ(PromptTemplate::renderAppendingMissing("{{a}} / {{b}}", values), "see bee / bee");
}

TEST(PromptTemplate, writesTheTimeInTheGivenZoneWhateverTheProcessZone)
{
    setenv("TZ", "Pacific/Kiritimati", 1);
    // 2025-03-07 14:05 UTC.
    const Instant at = instantFromEpochSeconds(1741356300.0);
    EXPECT_EQ(PromptTemplate::timeText(at, *TimeZone::named("America/New_York")), "2025-03-07 09:05");
    EXPECT_EQ(PromptTemplate::timeText(at, TimeZone::fixed(10 * 3600)), "2025-03-08 00:05");
}

TEST(PromptTemplate, namesTheWindowByItsPresentParts)
{
    const std::pair<std::optional<ForegroundState>, std::string> cases[] = {
        {std::nullopt, "unknown"},
        {ForegroundState{"org.gnome.Terminal", "Terminal", std::nullopt, std::nullopt}, "Terminal"},
        {ForegroundState{"code", "Code", "main.cpp", std::nullopt}, "Code \u2014 main.cpp"},
        {ForegroundState{"com.google.Chrome", "Chrome", "Docs", "https://example.org/a"},
         "Chrome \u2014 Docs \u2014 https://example.org/a"},
        {ForegroundState{"com.google.Chrome", "Chrome", "", std::nullopt}, "Chrome \u2014 "},
    };
    for (const auto& [window, text] : cases)
        EXPECT_EQ(PromptTemplate::windowText(window), text);
}

} // namespace
