#include "app/shell/AppModel.h"

#include "core/base/TimeZone.h"
#include "core/notes/ClipStore.h"
#include "core/notes/ExtensionCopy.h"
#include "core/notes/HostManifest.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"

#include <QObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The model's services over a folder that went through setup. No screenshots are taken (no display),
// so every call of the fake model client is a digest's or the summary's.
class AppModelDigestTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
    }

    std::int64_t storeClip(AppDatabase& db, const std::string& url, const std::string& content, Instant at)
    {
        return ClipStore(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}))
            .upsert(url, "Title of " + url, content, "org.chromium.Chromium", at, DayRange::defaultStartMinutes,
                    TimeZone::current())
            .clipId;
    }

    // Rows written before the model opens the folder.
    template <typename Write>
    void beforeStart(Write write)
    {
        auto db = AppDatabase::open(data);
        write(*db);
    }

    long long pageDigests(std::int64_t clipId)
    {
        return queryInt(*model->database(), "SELECT count(*) FROM page_digests WHERE clip_id = " + std::to_string(clipId));
    }

    Instant now() { return platform->testClock.now(); }
};

TEST_F(AppModelDigestTest, digestsTodaysClipsAtStartButNotThoseOfEarlierDays)
{
    std::int64_t today = 0;
    std::int64_t yesterday = 0;
    beforeStart([&](AppDatabase& db) {
        today = storeClip(db, "https://example.org/today", "Read today", now() - Seconds(600));
        yesterday = storeClip(db, "https://example.org/yesterday", "Read yesterday", now() - Seconds(86400));
    });
    start();
    ASSERT_TRUE(settleUntil([&] { return pageDigests(today) == 1; }));
    EXPECT_EQ(pageDigests(yesterday), 0);
    EXPECT_EQ(platform->model->callCount(), 1u);
    EXPECT_THAT(platform->model->requests().front().prompt, HasSubstr("Read today"));
}

TEST_F(AppModelDigestTest, retriesAFailedPageDigestOnlyOnceThePageIsClippedAgain)
{
    platform->model->script(LLMError::transient("HTTP 500: overloaded"));
    std::int64_t first = 0;
    beforeStart([&](AppDatabase& db) { first = storeClip(db, "https://example.org/a", "Page A", now() - Seconds(60)); });
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] { return app.failedClipTimes().contains(first); }));
    EXPECT_EQ(app.pageDigestActivities().at(first).kind, DigestActivity::Kind::failed);

    // Another clip arrives: only it is digested, the failed one waits.
    const std::int64_t second =
        patiently([&] { return storeClip(*app.database(), "https://example.org/b", "Page B", now()); });
    const auto version = app.dataVersion();
    app.handleMessage(AppModel::clipStoredHint());
    EXPECT_GE(app.dataVersion(), version + 1);
    ASSERT_TRUE(settleUntil([&] { return pageDigests(second) == 1 && app.pageDigestActivities().size() == 1; }));
    EXPECT_EQ(platform->model->callCount(), 2u);
    EXPECT_EQ(pageDigests(first), 0);

    // The same page clipped again moves its clip time, and its digest is tried once more.
    platform->testClock.advance(120);
    ASSERT_EQ(patiently([&] { return storeClip(*app.database(), "https://example.org/a", "Page A again", now()); }),
              first);
    app.clipStored();
    ASSERT_TRUE(settleUntil([&] { return pageDigests(first) == 1 && app.pageDigestActivities().empty(); }));
    EXPECT_THAT(app.failedClipTimes(), IsEmpty());
    EXPECT_EQ(platform->model->callCount(), 3u);
}

TEST_F(AppModelDigestTest, leavesAClipUnderAPrivateRuleUndigested)
{
    writeSettingsFile(R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"}]})");
    std::int64_t hidden = 0;
    std::int64_t shown = 0;
    beforeStart([&](AppDatabase& db) {
        hidden = storeClip(db, "https://bank.example/account", "Balance", now() - Seconds(120));
        shown = storeClip(db, "https://example.org/news", "News", now() - Seconds(60));
    });
    start();
    ASSERT_TRUE(settleUntil([&] { return pageDigests(shown) == 1; }));
    EXPECT_EQ(pageDigests(hidden), 0);
    EXPECT_EQ(platform->model->callCount(), 1u);
}

TEST_F(AppModelDigestTest, showsEachClipsDigestStateAndHidesPrivateClips)
{
    writeSettingsFile(R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"}]})");
    platform->model->script(LLMError::permanent("HTTP 404: no such model"));
    std::int64_t failing = 0;
    std::int64_t hidden = 0;
    beforeStart([&](AppDatabase& db) {
        failing = storeClip(db, "https://example.org/a", "Page A", now() - Seconds(120));
        hidden = storeClip(db, "https://bank.example/account", "Balance", now() - Seconds(60));
    });
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] { return app.failedClipTimes().contains(failing); }));
    const auto shown = app.clip(failing);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(app.clip(hidden), std::nullopt);
    EXPECT_EQ(app.pageDigestStates({*shown}).at(failing).kind, PageDigestState::Kind::failed);

    platform->testClock.advance(60);
    patiently([&] { return storeClip(*app.database(), "https://example.org/a", "Page A, longer", now()); });
    app.clipStored();
    ASSERT_TRUE(settleUntil([&] { return pageDigests(failing) == 1 && app.pageDigestActivities().empty(); }));
    EXPECT_EQ(app.pageDigestStates({*app.clip(failing)}).at(failing).kind, PageDigestState::Kind::ready);

    const auto version = app.dataVersion();
    EXPECT_TRUE(app.deleteClip(failing));
    // Written off the main thread; the views reload as it is made and once it is gone.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 2; }));
    EXPECT_EQ(app.clip(failing), std::nullopt);
    EXPECT_FALSE(app.deleteClip(failing)); // gone already
}

TEST_F(AppModelDigestTest, copiesTheExtensionAndRewritesAManifestNamingAHostThatIsGoneAtStart)
{
    const auto folder = platform->applicationFolder();
    std::filesystem::create_directories(folder / "extension");
    std::ofstream(folder / "extension" / "manifest.json") << "{}";
    std::ofstream(folder / HostManifest::hostRelativePath) << "#!/bin/sh\n";
    std::filesystem::permissions(folder / HostManifest::hostRelativePath, std::filesystem::perms::owner_all);
    platform->hostManifest().connect(sandbox() / "removed-copy" / "quillmere-clip-host");

    AppModel& app = start();
    EXPECT_TRUE(std::filesystem::exists(platform->extensionCopyFolder() / "manifest.json"));
    EXPECT_EQ(app.browserExtensionFolder(), platform->extensionCopyFolder());
    EXPECT_THAT(log.lines(), Contains("Quillmere: browser extension copied to " + platform->extensionCopyFolder().string()));
    EXPECT_THAT(log.lines(), Contains("Quillmere: host manifest rewritten for this copy of the app"));
    EXPECT_EQ(platform->hostManifest().installedPath(), (folder / HostManifest::hostRelativePath).string());
}

TEST_F(AppModelDigestTest, leavesTheManifestsAloneWithoutAClipHostOfItsOwn)
{
    const auto elsewhere = sandbox() / "removed-copy" / "quillmere-clip-host";
    platform->hostManifest().connect(elsewhere);
    start();
    EXPECT_EQ(platform->hostManifest().installedPath(), elsewhere.string());
    EXPECT_THAT(log.lines(), Contains("Quillmere: no clip host at " + (platform->applicationFolder() / "quillmere-clip-host").string()
                                      + "; the host manifests are left alone"));
}

TEST_F(AppModelDigestTest, makesNoCopyWithoutAnExtensionAndNoManifestWhereNoneWasInstalled)
{
    AppModel& app = start();
    EXPECT_FALSE(std::filesystem::exists(platform->extensionCopyFolder()));
    EXPECT_EQ(app.browserExtensionFolder(), std::nullopt);
    EXPECT_EQ(platform->hostManifest().installedPath(), std::nullopt);
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("browser extension"))));
}

TEST_F(AppModelDigestTest, summarizesTheDayWithTheDigestsOfItsMeetingsAndClips)
{
    std::int64_t clip = 0;
    beforeStart([&](AppDatabase& db) {
        insertMeeting(db, 1, now() - Seconds(7200), now() - Seconds(3600), "Design review");
        clip = storeClip(db, "https://example.org/spec", "The cache design", now() - Seconds(1800));
    });
    AppModel& app = start();
    platform->loop.advance(AppModel::startRetentionDelay.count()); // for the start's retention pass
    // The start digests both: the summary then finds them current and only reads them.
    const auto meetingDigests = [&] {
        return queryInt(*app.database(), "SELECT count(*) FROM meeting_digests WHERE meeting_id = 1");
    };
    ASSERT_TRUE(settleUntil(
        [&] { return meetingDigests() == 1 && pageDigests(clip) == 1 && app.storageVersion() == 1; }));
    // Each state the summary page sees, with the data version at that moment.
    std::vector<std::pair<SummaryService::State::Kind, std::int64_t>> seen;
    QObject::connect(&app, &AppModel::summaryStateChanged,
                     [&] { seen.emplace_back(app.summaryState().kind, app.dataVersion()); });
    const DayRange today = app.today();

    ASSERT_TRUE(app.summarize(today));
    EXPECT_EQ(app.summaryState(), SummaryService::State::analysing(today.key(), 0, 0));
    EXPECT_FALSE(app.summarize(today.previous())); // one run at a time
    ASSERT_TRUE(settleUntil([&] { return app.summaryState().kind == SummaryService::State::Kind::done; }));

    EXPECT_EQ(meetingDigests(), 1);
    EXPECT_EQ(pageDigests(clip), 1);
    EXPECT_EQ(platform->model->callCount(), 3u);
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM summaries"), 1);
    EXPECT_GT(app.summaryState().summaryId, 0);
    const std::string prompt = platform->model->requests().back().prompt;
    EXPECT_THAT(prompt, HasSubstr("[meeting] Design review\n    A description."));
    EXPECT_THAT(prompt, HasSubstr("[page]"));
    // The end is a change of stored data, the step before it is not.
    using Kind = SummaryService::State::Kind;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().first, Kind::analysing);
    EXPECT_EQ(seen[seen.size() - 2].first, Kind::writing);
    EXPECT_EQ(seen.back().first, Kind::done);
    EXPECT_EQ(seen.back().second, seen[seen.size() - 2].second);
    EXPECT_EQ(app.dataVersion(), seen.back().second + 1);
    EXPECT_TRUE(app.summarize(today)); // the next run may start
}

TEST_F(AppModelDigestTest, goingAwayStopsARunningSummaryAndDropsItsLateStates)
{
    beforeStart([&](AppDatabase& db) { insertMeeting(db, 1, now() - Seconds(7200), now() - Seconds(3600), "Planning"); });
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] {
        return queryInt(*app.database(), "SELECT count(*) FROM meeting_digests") == 1 && app.digestActivities().empty();
    }));
    platform->model->hold();
    ASSERT_TRUE(app.summarize(app.today()));
    ASSERT_TRUE(platform->model->waitUntilHeld());
    ASSERT_TRUE(settleUntil([&] { return app.summaryState().kind == SummaryService::State::Kind::writing; }));

    model.reset(); // returns once the summary's model call has stopped
    platform->loop.runPending();
    EXPECT_EQ(queryInt(*AppDatabase::open(data), "SELECT count(*) FROM summaries"), 0);
    platform->model->release();
}

TEST_F(AppModelDigestTest, theQuitEndsTheModelCallInProgressAtOnceAndSendsNoOther)
{
    beforeStart([&](AppDatabase& db) {
        insertMeeting(db, 1, now() - Seconds(7200), now() - Seconds(3600), "Planning");
        insertMeeting(db, 2, now() - Seconds(3000), now() - Seconds(2400), "Review");
    });
    platform->model->hold();
    AppModel& app = start();
    // The meetings are read in the background, and their digests queued on the main loop.
    ASSERT_TRUE(settleUntil([&] { return platform->model->callCount() == 1; }));
    ASSERT_TRUE(platform->model->waitUntilHeld());

    app.requestQuit();
    // The held call ends long before the client would let it go by itself.
    EXPECT_TRUE(platform->model->waitUntilNoneHeld());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    settleUntil([&] { return platform->model->callCount() > 1 || std::chrono::steady_clock::now() > deadline; });
    EXPECT_EQ(platform->model->callCount(), 1u);
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM meeting_digests"), 0);
    platform->model->release();
}

TEST_F(AppModelDigestTest, summarizesNothingBeforeTheServicesExist)
{
    std::filesystem::remove(data / SettingsStore::fileName);
    AppModel& app = start();
    ASSERT_TRUE(app.isSetupPending());
    EXPECT_FALSE(app.summarize(app.today()));
    EXPECT_EQ(app.summaryState().kind, SummaryService::State::Kind::idle);
    app.clipStored(); // nothing to queue into
    EXPECT_EQ(platform->model->callCount(), 0u);
}

} // namespace
