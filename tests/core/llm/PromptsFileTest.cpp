#include "core/llm/PromptsFile.h"
#include "core/llm/PromptsFileError.h"
#include "core/settings/Settings.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

const PromptSections everySection(allPromptSections.begin(), allPromptSections.end());

// Every field the file carries differs from its default.
Settings customised()
{
    Settings settings;
    settings.userContext = "I write firmware for heat pumps.";
    settings.analysisPrompt = "Describe {{window}}.";
    settings.summaryPrompt = "Summarise {{date}}.";
    settings.summaryThinking = false;
    settings.markedPrompt = "Why {{note}}?";
    settings.markedThinking = false;
    settings.meetingPrompt = "Digest the call.";
    settings.meetingThinking = false;
    settings.pagePrompt = "Digest https://example.org/a/b pages.";
    settings.pageThinking = false;
    return settings;
}

std::optional<PromptsFileError::Kind> decodeFailure(std::string_view bytes)
{
    try {
        PromptsFile::decode(bytes);
    } catch (const PromptsFileError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(PromptsFile, carriesEverySectionFromOneRecordToAnother)
{
    const Settings source = customised();
    const PromptsFile file = PromptsFile::decode(PromptsFile(source, everySection).encoded());
    EXPECT_EQ(file.sections(), everySection);

    Settings target;
    target.searchAnswerPrompt = "Answer briefly.";
    target.llmModel = "qwen";
    file.apply(target, everySection);

    Settings expected = source;
    expected.searchAnswerPrompt = "Answer briefly.";
    expected.llmModel = "qwen";
    EXPECT_EQ(target, expected);
}

TEST(PromptsFile, writesTheScreenshotPromptAloneWithoutAThinkingFlag)
{
    Settings settings;
    settings.analysisPrompt = "See https://example.org/docs.";
    EXPECT_EQ(PromptsFile(settings, {PromptSection::screenshot}).encoded(),
              "{\n"
              "  \"format\": \"quillmere-prompts\",\n"
              "  \"prompts\": {\n"
              "    \"screenshot\": {\n"
              "      \"text\": \"See https://example.org/docs.\"\n"
              "    }\n"
              "  },\n"
              "  \"version\": 1\n"
              "}");
}

TEST(PromptsFile, carriesAnEmptyAboutMeTextThatEmptiesTheRecordsOnImport)
{
    const PromptsFile exported(Settings(), {PromptSection::aboutMe});
    EXPECT_EQ(Json::parse(exported.encoded()),
              (Json::Value{{"aboutMe", ""}, {"format", "quillmere-prompts"}, {"version", 1}}));

    const PromptsFile imported = PromptsFile::decode(exported.encoded());
    EXPECT_EQ(imported.sections(), PromptSections{PromptSection::aboutMe});
    Settings settings;
    settings.userContext = "Data engineer.";
    imported.apply(settings, everySection);
    EXPECT_EQ(settings.userContext, "");
}

TEST(PromptsFile, refusesBytesThatAreNoPromptsFileOfThisVersionOrHoldNothing)
{
    using Kind = PromptsFileError::Kind;
    const std::pair<const char*, Kind> cases[] = {
        {"format: quillmere-prompts", Kind::notPromptsFile},
        {"[\"quillmere-prompts\", 1]", Kind::notPromptsFile},
        {R"({"version": 1, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "other-prompts", "version": 1, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": null, "version": 1, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 0, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": "1", "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 1.5, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 18446744073709551615, "aboutMe": "x"})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 2, "aboutMe": "x"})", Kind::newerVersion},
        {R"({"format": "quillmere-prompts", "version": 2, "prompts": 7})", Kind::newerVersion},
        {R"({"format": "quillmere-prompts", "version": 1, "prompts": {"summary": {"thinking": true}}})",
         Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 1, "prompts": {"page": {"text": "x", "thinking": "yes"}}})",
         Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 1, "prompts": {"page": "x"}})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 1, "aboutMe": 3})", Kind::notPromptsFile},
        {R"({"format": "quillmere-prompts", "version": 1})", Kind::empty},
        {R"({"format": "quillmere-prompts", "version": 1, "prompts": {}})", Kind::empty},
        {R"({"format": "quillmere-prompts", "version": 1, "aboutMe": null, "prompts": {"page": null}})", Kind::empty},
    };
    for (const auto& [bytes, kind] : cases)
        EXPECT_EQ(decodeFailure(bytes), kind) << bytes;
}

TEST(PromptsFile, readsNullsAsAbsentIgnoresUnknownKeysAndTakesAWholeNumberVersion)
{
    const PromptsFile file = PromptsFile::decode(
        R"({"format": "quillmere-prompts", "version": 1.0, "comment": "from Anna",
            "prompts": {"summary": {"text": "Sum up.", "thinking": null, "colour": "red"}, "page": null}})");
    EXPECT_EQ(file, PromptsFile(std::nullopt, PromptsFile::Prompts{.summary = PromptsFile::Entry{"Sum up.", {}}}));
}

TEST(PromptsFile, appliesOnlyTheChosenSectionsThatTheFileHolds)
{
    const PromptsFile file(std::nullopt, PromptsFile::Prompts{.summary = PromptsFile::Entry{"Sum up.", std::nullopt},
                                                              .meeting = PromptsFile::Entry{"Digest.", false}});
    Settings settings = customised();
    settings.summaryThinking = true;
    file.apply(settings, {PromptSection::aboutMe, PromptSection::summary, PromptSection::marked});

    Settings expected = customised();
    expected.summaryPrompt = "Sum up.";
    expected.summaryThinking = true;
    EXPECT_EQ(settings, expected);
}

TEST(PromptsFile, bringsInTheCurrentDefaultForARetiredBuiltInPrompt)
{
    const std::string_view current = Settings::defaultAnalysisPrompt;
    const std::string retired =
        "You see a screenshot of my Mac taken at {{time}}." + std::string(current.substr(current.find('\n')));
    const PromptsFile file(std::nullopt, PromptsFile::Prompts{.screenshot = PromptsFile::Entry{retired, true}});

    Settings settings = customised();
    file.apply(settings, {PromptSection::screenshot});
    EXPECT_EQ(settings.analysisPrompt, Settings::defaultAnalysisPrompt);
}

TEST(PromptsFile, namesItsSectionsAndErrors)
{
    const std::tuple<PromptSection, const char*, const char*> sections[] = {
        {PromptSection::aboutMe, "aboutMe", "About me"},
        {PromptSection::screenshot, "screenshot", "Screenshot prompt"},
        {PromptSection::summary, "summary", "Daily Summary prompt"},
        {PromptSection::marked, "marked", "Marked Moment prompt"},
        {PromptSection::meeting, "meeting", "Meeting Digest prompt"},
        {PromptSection::page, "page", "Page Digest prompt"},
    };
    for (const auto& [section, text, title] : sections) {
        EXPECT_EQ(promptSectionText(section), text);
        EXPECT_EQ(promptSectionFromText(text), section);
        EXPECT_EQ(promptSectionTitle(section), title);
    }
    EXPECT_EQ(promptSectionFromText("Summary"), std::nullopt);

    using Kind = PromptsFileError::Kind;
    EXPECT_STREQ(PromptsFileError(Kind::notPromptsFile).what(), "The file is not a Quillmere prompts file.");
    EXPECT_STREQ(PromptsFileError(Kind::newerVersion).what(), "The file is from a newer version of Quillmere.");
    EXPECT_STREQ(PromptsFileError(Kind::empty).what(), "The file contains no prompts.");
}
