#include "app/settings/DictationPaneModel.h"

#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Ne;

namespace {

class DictationPaneModelTest : public SettingsFixture {
protected:
    DictationPaneModel& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<DictationPaneModel>(store(), speech);
        return *m_pane;
    }
    std::vector<std::string> identifiers(const std::vector<DictationPaneModel::Choice>& choices)
    {
        std::vector<std::string> result;
        for (const auto& choice : choices)
            result.push_back(choice.identifier);
        return result;
    }
    void TearDown() override
    {
        m_pane.reset();
        SettingsFixture::TearDown();
    }

private:
    std::unique_ptr<DictationPaneModel> m_pane;
};

TEST_F(DictationPaneModelTest, offersOnlyTheStoredLanguageBeforeTheListArrives)
{
    startFresh();
    EXPECT_THAT(identifiers(pane().languageChoices("de_DE")), ElementsAre("de_DE"));
}

TEST_F(DictationPaneModelTest, offersAnUnsupportedStoredLanguageSortedByNameAmongTheOthers)
{
    startFresh();
    speech->supported = {"en_US", "fr_FR"};
    pane().loadSupportedLocales();
    // By name: English (United States), French (France), German (Germany).
    EXPECT_THAT(identifiers(pane().languageChoices("de_DE")), ElementsAre("en_US", "fr_FR", "de_DE"));
    EXPECT_THAT(identifiers(pane().languageChoices("en_US")), ElementsAre("en_US", "fr_FR"));
    // Upper-case letters sort before lower-case ones: no locale rules.
    EXPECT_THAT(identifiers(pane().languageChoices("qqq")), ElementsAre("en_US", "fr_FR", "qqq"));
}

TEST_F(DictationPaneModelTest, equalLanguagesShowOneModelRow)
{
    startFresh();
    pane().setSecondary("de_DE");
    EXPECT_THAT(pane().modelRows(), ElementsAre("de_DE"));
    EXPECT_EQ(SettingsStore::read(data).voiceSecondaryLocale, "de_DE");
}

TEST_F(DictationPaneModelTest, showsEachModelsStateAndNothingBeforeItIsAsked)
{
    startFresh();
    speech->statuses = {{"de_DE", SpeechModelStatus::installed()}, {"en_US", SpeechModelStatus::missing()}};
    EXPECT_EQ(pane().status("de_DE"), std::nullopt);
    EXPECT_EQ(pane().statusText("de_DE"), "");
    pane().refreshStatuses();
    ASSERT_TRUE(settleUntil([&] { return !pane().statusText("en_US").empty(); }));
    EXPECT_EQ(pane().statusText("de_DE"), "Installed");
    EXPECT_EQ(pane().statusText("en_US"), "Not downloaded");
    pane().setSecondary("fr_FR");
    ASSERT_TRUE(settleUntil([&] { return !pane().statusText("fr_FR").empty(); }));
    EXPECT_EQ(pane().statusText("fr_FR"), "Not supported");
}

TEST_F(DictationPaneModelTest, readsTheModelsStatesOffTheMainThreadAndShowsThemWhenTheyArrive)
{
    startFresh();
    speech->statuses = {{"de_DE", SpeechModelStatus::installed()}, {"en_US", SpeechModelStatus::missing()}};
    speech->hold();
    const auto asked = std::chrono::steady_clock::now();
    pane().refreshStatuses();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(pane().status("de_DE"), std::nullopt);
    speech->release();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Not downloaded"; }));
    EXPECT_EQ(pane().statusText("de_DE"), "Installed");
    const auto threads = speech->statusThreads();
    ASSERT_FALSE(threads.empty());
    EXPECT_THAT(threads, Each(Ne(std::this_thread::get_id())));
}

TEST_F(DictationPaneModelTest, anAnswerToAnOlderPairOfLanguagesIsDropped)
{
    startFresh();
    speech->statuses = {{"de_DE", SpeechModelStatus::installed()}, {"en_US", SpeechModelStatus::missing()}};
    speech->hold();
    pane().refreshStatuses(); // German and English
    pane().setSecondary("fr_FR");
    speech->release();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("fr_FR") == "Not supported"; }));
    // Both questions were answered before the last one was taken: the older answer came first.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane().status("en_US"), std::nullopt);
    EXPECT_EQ(pane().statusText("de_DE"), "Installed");
}

TEST_F(DictationPaneModelTest, aDownloadShowsItsProgressAndEndsInstalled)
{
    startFresh();
    speech->statuses = {{"en_US", SpeechModelStatus::missing()}};
    pane().refreshStatuses();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Not downloaded"; }));
    std::vector<std::optional<double>> seen;
    QObject::connect(&pane(), &DictationPaneModel::changed, [&] {
        if (const auto status = pane().status("en_US"); status && status->kind == SpeechModelStatus::Kind::downloading)
            seen.push_back(status->fraction);
    });
    pane().download("en_US");
    EXPECT_EQ(pane().status("en_US"), SpeechModelStatus::downloading(0.0));
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Installed"; }));
    // The last report's row waits for the model's state to be read again.
    EXPECT_THAT(seen, ElementsAre(0.0, 0.25, 1.0, std::nullopt));
}

TEST_F(DictationPaneModelTest, aFailedDownloadShowsItsDescriptionUntilTheNextDownload)
{
    startFresh();
    speech->statuses = {{"en_US", SpeechModelStatus::missing()}};
    speech->failure = "No speech model for en_US";
    pane().refreshStatuses();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Not downloaded"; }));
    pane().download("en_US");
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "No speech model for en_US"; }));
    speech->failure.reset();
    pane().download("en_US");
    EXPECT_EQ(pane().failure("en_US"), std::nullopt);
    EXPECT_EQ(pane().statusText("en_US"), "Downloading");
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Installed"; }));
}

TEST_F(DictationPaneModelTest, aLateProgressReportNeverTurnsAFinishedRowBack)
{
    startFresh();
    speech->statuses = {{"en_US", SpeechModelStatus::installed()}};
    pane().refreshStatuses();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("en_US") == "Installed"; }));
    pane().reportProgress(0.5, "en_US");
    EXPECT_EQ(pane().status("en_US"), SpeechModelStatus::installed());
}

TEST_F(DictationPaneModelTest, changingTheOtherLanguageKeepsARunningDownloadsProgress)
{
    startFresh();
    speech->statuses = {{"de_DE", SpeechModelStatus::missing()}};
    pane().refreshStatuses();
    ASSERT_TRUE(settleUntil([&] { return pane().statusText("de_DE") == "Not downloaded"; }));
    speech->fractions = {0.4};
    speech->holdDownloads();
    pane().download("de_DE");
    ASSERT_TRUE(settleUntil([&] { return pane().status("de_DE") == SpeechModelStatus::downloading(0.4); }));
    pane().setSecondary("fr_FR");
    ASSERT_TRUE(settleUntil([&] { return pane().status("fr_FR").has_value(); }));
    EXPECT_EQ(pane().status("de_DE"), SpeechModelStatus::downloading(0.4));
    speech->releaseDownloads();
    EXPECT_TRUE(settleUntil([&] { return pane().statusText("de_DE") == "Installed"; }));
}

} // namespace
