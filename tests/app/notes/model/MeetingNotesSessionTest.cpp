#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/model/EditorTyping.h"
#include "tests/app/notes/FakeRecords.h"
#include "app/notes/MeetingNotesSession.h"
#include "app/notes/SaveFailures.h"
#include "core/base/TimeZone.h"
#include "core/tracking/MeetingTracker.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstdint>
#include <vector>

namespace quillmere {
namespace {

using test::type;
using ::testing::ElementsAre;

class MeetingNotesSessionTest : public ::testing::Test {
protected:
    MeetingNotesSessionTest()
    {
        meeting.id = 7;
        meeting.startedAt = instantFromEpochSeconds(1'765'000'000);
        meeting.title = MeetingTracker::defaultTitle(meeting.startedAt, TimeZone::current());
        meeting.notes = "Agenda";
        records.rows[7] = meeting;
    }

    std::unique_ptr<MeetingNotesSession> open()
    {
        return std::make_unique<MeetingNotesSession>(records, meeting, [this] { ++didSave; });
    }

    test::FakeMeetingRecords records;
    test::LogCapture log;
    Meeting meeting;
    int didSave = 0;
};

TEST_F(MeetingNotesSessionTest, anErasedTitleIsStoredAsTheDefaultTitleWhileTheFieldStaysEmpty)
{
    auto session = open();
    session->editor().editTitle(QStringLiteral("  "));
    ASSERT_TRUE(session->flush());
    EXPECT_EQ(records.rows[7].title, MeetingTracker::defaultTitle(meeting.startedAt, TimeZone::current()));
    EXPECT_EQ(session->editor().title(), QStringLiteral("  "));
    EXPECT_EQ(didSave, 1);
}

TEST_F(MeetingNotesSessionTest, storesTheTrimmedTitleAndTheNotes)
{
    auto session = open();
    session->editor().editTitle(QStringLiteral(" Weekly sync "));
    session->editor().selectionMoved(6, 6);
    type(session->editor(), QStringLiteral(" 😀"));
    ASSERT_TRUE(session->flush());
    EXPECT_EQ(records.rows[7].title, "Weekly sync");
    EXPECT_EQ(records.rows[7].notes, "Agenda 😀");
}

TEST_F(MeetingNotesSessionTest, aFoundTitleReplacesOnlyTheUntouchedDefaultTitle)
{
    const QString defaultTitle = QString::fromStdString(meeting.title);
    {
        auto session = open();
        EXPECT_TRUE(session->replaceTitle(QStringLiteral("Design review"), defaultTitle));
        EXPECT_EQ(session->editor().title(), QStringLiteral("Design review"));
        EXPECT_EQ(records.rows[7].title, "Design review");
    }
    records.rows[7] = meeting;
    {
        auto session = open();
        session->editor().editTitle(QStringLiteral("My own"));
        EXPECT_FALSE(session->replaceTitle(QStringLiteral("Design review"), defaultTitle));
        EXPECT_EQ(session->editor().title(), QStringLiteral("My own"));
    }
}

TEST_F(MeetingNotesSessionTest, notesThatCannotBeStoredKeepTheWindowOpenUntilTheStoreRecovers)
{
    auto session = open();
    type(session->editor(), QStringLiteral("Decision: ship"));
    records.failing = true;
    EXPECT_FALSE(session->flush());
    EXPECT_EQ(didSave, 1);
    EXPECT_EQ(session->saveError(), QString()); // one refusal is no news yet
    EXPECT_FALSE(session->prepareClose());
    EXPECT_EQ(session->saveError(),
              QStringLiteral("Could not save these notes, so their window stays open: disk I/O error"));
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: saving meeting notes failed: disk I/O error"));

    records.failing = false;
    EXPECT_TRUE(session->prepareClose());
    EXPECT_EQ(records.rows[7].notes, "Decision: shipAgenda");
    EXPECT_EQ(session->saveError(), QString());
}

TEST_F(MeetingNotesSessionTest, refusedNotesAreTriedAgainAfterTheSaveDelayUntilTheyLandWithNoFurtherEdit)
{
    auto session = open();
    session->setSaveDelay(std::chrono::milliseconds(1));
    type(session->editor(), QStringLiteral("Owner: Ben "));
    records.failing = true;
    for (int attempt = 1; attempt < SaveFailures::shownAfter; ++attempt)
        EXPECT_FALSE(session->flush());
    EXPECT_EQ(session->saveError(), QString());
    EXPECT_FALSE(session->flush());
    EXPECT_EQ(session->saveError(), QStringLiteral("Not saved: disk I/O error"));

    records.failing = false;
    QDeadlineTimer deadline(2000);
    while (session->isSavePending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(records.rows[7].notes, "Owner: Ben Agenda");
    EXPECT_EQ(session->saveError(), QString());
}

TEST_F(MeetingNotesSessionTest, aSaveWaitsWhileAWriteOnItsWayMayChangeTheMeetingAndLandsAfterIt)
{
    auto session = open();
    session->setSaveDelay(std::chrono::milliseconds(1));
    bool pending = true;
    std::vector<std::int64_t> asked;
    session->setWritesPending([&](std::int64_t id) {
        asked.push_back(id);
        return pending;
    });
    type(session->editor(), QStringLiteral("Owner: Ben "));
    EXPECT_FALSE(session->flush());
    EXPECT_FALSE(session->prepareClose());
    EXPECT_EQ(records.writes, 0);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 7);
    EXPECT_EQ(session->saveError(), QStringLiteral("Could not save these notes, so their window stays open: earlier "
                                                   "changes to these notes are still being stored"));
    // Held, the text is still the window's to keep at a quit.
    EXPECT_TRUE(session->unsavedText().has_value());

    pending = false;
    QDeadlineTimer deadline(2000);
    while (session->isSavePending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(records.rows[7].notes, "Owner: Ben Agenda");
    EXPECT_EQ(session->saveError(), QString());
}

} // namespace
} // namespace quillmere
