#include "core/search/SearchAnswer.h"
#include "core/search/SearchAnswerPrompt.h"
#include "core/settings/Settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

const TimeZone calendar = TimeZone::fixed(3600);
const TimeZone currentZone = TimeZone::fixed(-5 * 3600);

// Tuesday 2025-03-04 09:05:59.9 at one hour east of UTC.
const Instant fiveAfterNine = instantFromEpochSeconds(1741075500.0 + 59.9);

SearchHit hitOf(SearchKind kind, std::optional<std::int64_t> tzOffset = 3600, std::string dayKey = "2025-03-04")
{
    return SearchHit{.id = 7,
                     .kind = kind,
                     .sourceIds = {70},
                     .docIds = {7},
                     .start = fiveAfterNine,
                     .end = std::nullopt,
                     .tzOffset = tzOffset,
                     .dayKey = std::move(dayKey)};
}

std::string blockOf(const SearchHit& hit, const std::optional<SearchHitText>& text, std::int64_t number = 3)
{
    return SearchAnswerPrompt::sourceBlock(number, hit, text, 240, calendar, currentZone);
}

TEST(SearchAnswerPrompt, headsASourceWithItsNumberDayTimeKindAndLabel)
{
    EXPECT_EQ(blockOf(hitOf(SearchKind::screen), SearchHitText{"Text Editor — Plan.md", "  Writing the plan.\n"}),
              "[3] Tue 4 Mar 09:05 · screen · Text Editor — Plan.md\nWriting the plan.");
    EXPECT_EQ(blockOf(hitOf(SearchKind::pageDigest), SearchHitText{"", "Tide tables."}, 12),
              "[12] Tue 4 Mar 09:05 · page_digest\nTide tables.");
}

TEST(SearchAnswerPrompt, leavesTheTimeOutOfASummary)
{
    EXPECT_EQ(blockOf(hitOf(SearchKind::summary), SearchHitText{"Day summary", "A calm day."}),
              "[3] Tue 4 Mar · summary · Day summary\nA calm day.");
}

TEST(SearchAnswerPrompt, showsTheTimeOfAHitWithoutAUsableOffsetInTheCurrentZone)
{
    EXPECT_EQ(blockOf(hitOf(SearchKind::note, std::nullopt), std::nullopt), "[3] Tue 4 Mar 03:05 · note");
    EXPECT_EQ(blockOf(hitOf(SearchKind::note, 19 * 3600), std::nullopt), "[3] Tue 4 Mar 03:05 · note");
    EXPECT_EQ(blockOf(hitOf(SearchKind::note, -9 * 3600), std::nullopt), "[3] Tue 4 Mar 23:05 · note");
}

TEST(SearchAnswerPrompt, showsADayKeyThatNamesNoDayAsItIs)
{
    EXPECT_EQ(blockOf(hitOf(SearchKind::voice, 3600, "someday"), std::nullopt), "[3] someday 09:05 · voice");
}

TEST(SearchAnswerPrompt, givesASourceWithoutTextAHeaderOnly)
{
    EXPECT_EQ(blockOf(hitOf(SearchKind::meeting), std::nullopt), "[3] Tue 4 Mar 09:05 · meeting");
    EXPECT_EQ(blockOf(hitOf(SearchKind::meeting), SearchHitText{"Weekly", " \n\t "}),
              "[3] Tue 4 Mar 09:05 · meeting · Weekly");
}

TEST(SearchAnswerPrompt, cutsALongTextAtTheLimitOfCharacters)
{
    // "é" written as "e" and a combining accent is one character of three bytes.
    std::string whole;
    for (std::size_t i = 0; i < SearchAnswerPrompt::sourceTextLimit; ++i)
        whole += "e\u0301";
    const std::string header = "[3] Tue 4 Mar 09:05 · note\n";
    EXPECT_EQ(blockOf(hitOf(SearchKind::note), SearchHitText{"", whole}), header + whole);
    EXPECT_EQ(blockOf(hitOf(SearchKind::note), SearchHitText{"", whole + "x"}), header + whole + "…");
}

const DayRange today({2025, 3, 4}, 240, calendar);

TEST(SearchAnswerPrompt, fillsTheDefaultPromptWithTheQuestionTodayAndTheSources)
{
    const std::string expected =
        "Answer my question from the sources below. They are what my computer recorded of my work: screenshot\n"
        "descriptions, marked moments, notes, voice notes, meetings, meeting digests, day summaries and\n"
        "window titles. Today is Tue 4 Mar 2025.\n"
        "\n"
        "Question: What did Anna decide?\n"
        "\n"
        "Sources:\n"
        "[1] Mon 3 Mar 10:00 · note\nShip on Friday.\n"
        "\n"
        "[2] Mon 3 Mar · summary\n"
        "\n"
        "Answer in a few sentences or a short list, in Markdown. Use only the sources. After each statement,\n"
        "cite the sources it comes from as [n], e.g. [2] or [1][3]. If the sources do not answer the question,\n"
        "say so in one sentence. No preamble.";
    EXPECT_EQ(SearchAnswerPrompt::render(Settings::defaultSearchAnswerPrompt, "What did Anna decide?", today,
                                         {"[1] Mon 3 Mar 10:00 · note\nShip on Friday.", "[2] Mon 3 Mar · summary"}),
              expected);
}

TEST(SearchAnswerPrompt, appendsTheValuesATemplateLacks)
{
    EXPECT_EQ(SearchAnswerPrompt::render("Answer {{question}} briefly.", "why?", today, {"[1] a", "[2] b"}),
              "Answer why? briefly.\n\nToday: Tue 4 Mar 2025\n\nSources:\n[1] a\n\n[2] b");
}

TEST(SearchAnswerPrompt, asksForMoreTokensWithThinking)
{
    const LLMRequest thinking = SearchAnswerPrompt::request("the prompt", true, std::string("I run the harbour."));
    EXPECT_EQ(thinking.system, "I run the harbour.");
    EXPECT_EQ(thinking.prompt, "the prompt");
    EXPECT_EQ(thinking.imageJPEG, std::nullopt);
    EXPECT_EQ(thinking.maxTokens, 64000);
    EXPECT_TRUE(thinking.enableThinking);
    EXPECT_EQ(thinking.temperature, 0.2);
    EXPECT_EQ(thinking.timeout, Seconds(180));
    EXPECT_FALSE(thinking.onResponse);

    const LLMRequest plain = SearchAnswerPrompt::request("the prompt", false, std::nullopt);
    EXPECT_EQ(plain.system, std::nullopt);
    EXPECT_EQ(plain.maxTokens, 3000);
    EXPECT_FALSE(plain.enableThinking);
}

TEST(SearchAnswer, linksOnlyTheMarkersOfItsSources)
{
    const SearchAnswer answer{"Anna chose Friday [1][3].", "m", 10,
                              {hitOf(SearchKind::note), hitOf(SearchKind::voice)}};
    EXPECT_EQ(answer.markdown(), "Anna chose Friday [\\[1\\]](quillmere-cite:1)[3].");
    EXPECT_EQ((SearchAnswer{"Anna chose Friday [1].", "m", 10, {}}).markdown(), "Anna chose Friday [1].");
}

TEST(SearchAnswer, opensOnlyLinksThatNameOneOfItsSources)
{
    const SearchHit note = hitOf(SearchKind::note);
    const SearchHit voice = hitOf(SearchKind::voice);
    const SearchAnswer answer{"Anna chose Friday [2].", "m", 10, {note, voice}};
    EXPECT_EQ(answer.citedSource("quillmere-cite:1"), note);
    EXPECT_EQ(answer.citedSource("quillmere-cite:+2"), voice);
    for (const char* url : {"quillmere-cite:0", "quillmere-cite:-1", "quillmere-cite:3",
                            "quillmere-cite:9223372036854775807", "https://example.org/2"})
        EXPECT_EQ(answer.citedSource(url), std::nullopt) << url;
}

} // namespace
