#include "app/settings/PromptSectionsSheetModel.h"
#include "app/settings/PromptsPaneModel.h"

#include "core/base/ReadFile.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PromptsPaneModelTest : public SettingsFixture {
protected:
    std::filesystem::path file(const std::string& name, const std::string& text)
    {
        const auto path = sandbox() / name;
        std::ofstream(path) << text;
        return path;
    }
    const PromptSections all{allPromptSections.begin(), allPromptSections.end()};
};

TEST_F(PromptsPaneModelTest, opensOnTheScreenshotPromptWithoutAThinkingSwitch)
{
    startFresh();
    PromptsPaneModel pane(store());
    EXPECT_EQ(pane.kind(), PromptKind::screenshot);
    EXPECT_EQ(pane.thinking(), std::nullopt);
    EXPECT_EQ(PromptKinds::placeholders(pane.kind()), "{{time}}, {{window}}");
    pane.setKind(PromptKind::summary);
    EXPECT_EQ(pane.thinking(), true);
}

TEST_F(PromptsPaneModelTest, resetRestoresTheBuiltInTextAndKeepsTheThinkingSwitch)
{
    startFresh();
    PromptsPaneModel pane(store());
    pane.setKind(PromptKind::meeting);
    EXPECT_FALSE(pane.canReset());
    pane.setPrompt(pane.prompt() + " ");
    pane.setThinking(false);
    EXPECT_TRUE(pane.canReset());
    EXPECT_THAT(settingsFile(), HasSubstr("\"meetingThinking\": false"));
    pane.resetPrompt();
    EXPECT_FALSE(pane.canReset());
    EXPECT_EQ(store().settings().meetingPrompt, Settings::defaultMeetingPrompt);
    EXPECT_FALSE(store().settings().meetingThinking);
}

TEST_F(PromptsPaneModelTest, theExportNeverContainsTheKey)
{
    startFresh();
    store().update([](Settings& settings) {
        settings.llmAPIKey = "sk-never-exported";
        settings.llmBaseURL = "https://models.example/v1";
        settings.userContext = "I design bridges.";
        settings.searchAnswerPrompt = "Answer briefly.";
    });
    PromptsPaneModel pane(store());
    const auto out = sandbox() / "Quillmere Prompts.json";
    ASSERT_EQ(pane.exportTo(out, all), std::nullopt);
    const std::string text = readFile(out);
    EXPECT_THAT(text, Not(HasSubstr("sk-never-exported")));
    EXPECT_THAT(text, Not(HasSubstr("models.example")));
    EXPECT_THAT(text, Not(HasSubstr("Answer briefly.")));
    EXPECT_THAT(text, HasSubstr("I design bridges."));
}

TEST_F(PromptsPaneModelTest, anExportIntoAFolderThatIsMissingReportsTheFailure)
{
    startFresh();
    PromptsPaneModel pane(store());
    const auto error = pane.exportTo(sandbox() / "missing" / "prompts.json", all);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, HasSubstr("Saving the prompts failed: "));
}

TEST_F(PromptsPaneModelTest, anExportedFileImportsTheChosenSectionsOnly)
{
    startFresh();
    store().update([](Settings& settings) {
        settings.userContext = "Exported about me";
        settings.summaryPrompt = "Exported summary";
        settings.markedPrompt = "Exported marked";
    });
    PromptsPaneModel pane(store());
    const auto out = sandbox() / "prompts.json";
    ASSERT_EQ(pane.exportTo(out, all), std::nullopt);
    store().update([](Settings& settings) {
        settings.userContext = "Mine";
        settings.summaryPrompt = "Mine";
        settings.markedPrompt = "Mine";
    });
    auto read = pane.read(out);
    ASSERT_TRUE(std::holds_alternative<PromptsFile>(read));
    pane.apply(std::get<PromptsFile>(read), {PromptSection::summary});
    EXPECT_EQ(store().settings().summaryPrompt, "Exported summary");
    EXPECT_EQ(store().settings().markedPrompt, "Mine");
    EXPECT_EQ(store().settings().userContext, "Mine");
    EXPECT_THAT(settingsFile(), HasSubstr("Exported summary"));
}

TEST_F(PromptsPaneModelTest, aFileThatIsNoPromptsFileShowsWhyAndChangesNothing)
{
    startFresh();
    PromptsPaneModel pane(store());
    const Settings before = store().settings();
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases{
        {R"({"anything": 1})", "The file is not a Quillmere prompts file."},
        {R"({"format": "quillmere-prompts", "version": 99, "aboutMe": "x"})", "The file is from a newer version of Quillmere."},
        {R"({"format": "quillmere-prompts", "version": 1})", "The file contains no prompts."},
    };
    for (const Case& c : cases) {
        auto read = pane.read(file("prompts.json", c.text));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.text;
        EXPECT_EQ(std::get<std::string>(read), c.error);
    }
    auto missing = pane.read(sandbox() / "nothing-here.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_THAT(std::get<std::string>(missing), HasSubstr("Reading the file failed: "));
    EXPECT_EQ(store().settings(), before);
}

TEST_F(PromptsPaneModelTest, theImportSheetOffersOnlyTheSectionsOfTheFileAndLeavesAboutMeUnchecked)
{
    const PromptSections inFile{PromptSection::aboutMe, PromptSection::screenshot, PromptSection::summary};
    PromptSections checked = inFile;
    checked.erase(PromptSection::aboutMe);
    PromptSectionsSheetModel sheet(PromptSectionsSheetModel::Mode::importing, inFile, checked);
    EXPECT_EQ(sheet.confirmText(), "Replace");
    EXPECT_EQ(sheet.label(PromptSection::summary), "Daily Summary prompt");
    EXPECT_EQ(sheet.label(PromptSection::page), "Page Digest prompt (not in file)");
    EXPECT_FALSE(sheet.isAvailable(PromptSection::meeting));
    EXPECT_FALSE(sheet.isChecked(PromptSection::aboutMe));
    sheet.setChecked(PromptSection::page, true); // not in the file: never handed on
    EXPECT_EQ(sheet.chosen(), (PromptSections{PromptSection::screenshot, PromptSection::summary}));
}

TEST_F(PromptsPaneModelTest, theSheetCannotConfirmAnEmptyChoice)
{
    const PromptSections onlyAboutMe{PromptSection::aboutMe};
    PromptSectionsSheetModel sheet(PromptSectionsSheetModel::Mode::importing, onlyAboutMe, {});
    EXPECT_FALSE(sheet.canConfirm());
    sheet.setChecked(PromptSection::aboutMe, true);
    EXPECT_TRUE(sheet.canConfirm());

    PromptSectionsSheetModel exporting(PromptSectionsSheetModel::Mode::exporting, all, all);
    EXPECT_EQ(exporting.confirmText(), "Save…");
    for (PromptSection section : allPromptSections)
        exporting.setChecked(section, false);
    EXPECT_FALSE(exporting.canConfirm());
}

} // namespace
