#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/model/EditorTyping.h"
#include "tests/app/notes/FakeRecords.h"
#include "app/notes/NoteSession.h"
#include "app/notes/SaveFailures.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace quillmere {
namespace {

using test::type;
using ::testing::ElementsAre;

const Instant created = instantFromEpochSeconds(1'765'000'000);

class NoteSessionTest : public ::testing::Test {
protected:
    std::unique_ptr<NoteSession> open(const std::optional<WrittenNote>& note = std::nullopt)
    {
        auto session = std::make_unique<NoteSession>(records, note, created, [this] { return now; },
                                                     [this] { ++didSave; });
        session->editor().setFocused(true);
        return session;
    }

    // Lets the pending save timer fire.
    static void waitForSave(NoteSession& session)
    {
        QDeadlineTimer deadline(2000);
        while (session.isSavePending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Lets timers fire until `done` holds; false after two seconds.
    static bool settleUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(2000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    WrittenNote stored(std::u16string title, std::u16string body)
    {
        const std::int64_t id = records.insert(created, title, body, created);
        records.writes = 0;
        return *records.get(id);
    }

    test::FakeNoteRecords records;
    test::LogCapture log;
    Instant now = created + Seconds(30);
    int didSave = 0;
};

TEST_F(NoteSessionTest, savesANewNoteASecondAfterTheLastEditAndUpdatesItAfter)
{
    auto session = open();
    EXPECT_EQ(NoteSession::saveDelay, std::chrono::milliseconds(1000));
    session->setSaveDelay(std::chrono::milliseconds(1));
    type(session->editor(), QStringLiteral("Buy milk"));
    EXPECT_TRUE(session->isSavePending());
    EXPECT_TRUE(records.rows.empty());
    waitForSave(*session);

    ASSERT_TRUE(session->noteId());
    EXPECT_EQ(records.rows.at(*session->noteId()).body, u"Buy milk");
    EXPECT_EQ(records.rows.at(*session->noteId()).createdAt, created);
    EXPECT_EQ(session->updatedAt(), now);
    EXPECT_EQ(didSave, 1);

    now += Seconds(5);
    session->editor().editTitle(QStringLiteral("Shopping"));
    waitForSave(*session);
    EXPECT_EQ(records.rows.size(), 1u);
    EXPECT_EQ(records.rows.at(*session->noteId()).title, u"Shopping");
    EXPECT_EQ(records.rows.at(*session->noteId()).updatedAt, now);
    EXPECT_EQ(didSave, 2);
}

TEST_F(NoteSessionTest, savesWhatIsUnsavedWhenItsWindowCloses)
{
    auto session = open();
    type(session->editor(), QStringLiteral("Idea"));
    ASSERT_TRUE(session->prepareClose());
    ASSERT_EQ(records.rows.size(), 1u);
    EXPECT_EQ(records.rows.begin()->second.body, u"Idea");
    EXPECT_FALSE(session->isSavePending());
}

TEST_F(NoteSessionTest, anUnchangedTextIsNotStoredAgain)
{
    auto session = open(stored(u"Plan", u"Body"));
    type(session->editor(), QStringLiteral("x"));
    ASSERT_TRUE(session->flush(false));
    ASSERT_TRUE(session->flush(false));
    ASSERT_TRUE(session->prepareClose());
    EXPECT_EQ(records.writes, 1);
    EXPECT_EQ(didSave, 1);
}

TEST_F(NoteSessionTest, aBlankNewNoteIsNeverStored)
{
    auto session = open();
    type(session->editor(), QStringLiteral(" \n\t"));
    EXPECT_TRUE(session->flush(false));
    EXPECT_TRUE(session->prepareClose());
    EXPECT_TRUE(records.rows.empty());
    EXPECT_EQ(didSave, 0);
}

TEST_F(NoteSessionTest, typedAndErasedTextIsNotStored)
{
    auto session = open();
    type(session->editor(), QStringLiteral("x"));
    session->editor().undo();
    EXPECT_TRUE(session->prepareClose());
    EXPECT_EQ(records.writes, 0);
}

TEST_F(NoteSessionTest, anEmptiedStoredNoteIsStoredEmptyThenDeletedOnClosing)
{
    auto session = open(stored(u"Plan", u"Body"));
    session->editor().editTitle(QString());
    session->editor().userEdited(0, 4, QString(), 0, 0);
    ASSERT_TRUE(session->flush(false));
    ASSERT_EQ(records.rows.size(), 1u);
    EXPECT_EQ(records.rows.begin()->second.body, u"");

    ASSERT_TRUE(session->prepareClose());
    EXPECT_TRUE(records.rows.empty());
    EXPECT_FALSE(session->noteId());
}

TEST_F(NoteSessionTest, aDiscardedNoteSavesNothingEvenWithUnsavedText)
{
    auto session = open(stored(u"Plan", u"Body"));
    type(session->editor(), QStringLiteral("more"));
    session->discard();
    EXPECT_FALSE(session->noteId());
    EXPECT_TRUE(session->prepareClose());
    EXPECT_EQ(records.writes, 0);
}

TEST_F(NoteSessionTest, aRefusedSaveIsTriedAgainAfterTheSaveDelayUntilItLandsWithNoFurtherEdit)
{
    auto session = open();
    session->setSaveDelay(std::chrono::milliseconds(1));
    type(session->editor(), QStringLiteral("Remember this"));
    records.failing = true;
    EXPECT_FALSE(session->flush(false));
    EXPECT_FALSE(session->noteId());
    EXPECT_TRUE(session->isSavePending());
    ASSERT_TRUE(settleUntil([&] { return didSave >= 3; })) << "not tried again";
    EXPECT_TRUE(records.rows.empty());

    records.failing = false;
    ASSERT_TRUE(settleUntil([&] { return !session->isSavePending(); }));
    ASSERT_EQ(records.rows.size(), 1u);
    EXPECT_EQ(records.rows.begin()->second.body, u"Remember this");
    EXPECT_EQ(session->noteId(), records.rows.begin()->first);
    // A run of refusals of one error is told once.
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: saving note failed: disk I/O error"));
}

TEST_F(NoteSessionTest, theStatusTellsOfRefusedSavesOnlyOnceTheyLastAndForgetsThemWhenOneLands)
{
    auto session = open(stored(u"Plan", u"Body"));
    type(session->editor(), QStringLiteral("New "));
    records.failing = true;
    for (int attempt = 1; attempt < SaveFailures::shownAfter; ++attempt) {
        EXPECT_FALSE(session->flush(false));
        EXPECT_EQ(session->saveError(), QString()) << "after " << attempt << " refusals";
    }
    EXPECT_FALSE(session->flush(false));
    EXPECT_EQ(session->saveError(), QStringLiteral("Not saved: disk I/O error"));

    records.failing = false;
    EXPECT_TRUE(session->flush(false));
    EXPECT_EQ(session->saveError(), QString());
    EXPECT_EQ(records.rows.begin()->second.body, u"New Body");
    EXPECT_FALSE(session->isSavePending());
}

TEST_F(NoteSessionTest, aWindowWhoseTextCannotBeStoredStaysOpenAndSaysSoUntilTheRetryLands)
{
    auto session = open(stored(u"Plan", u"Body"));
    session->setSaveDelay(std::chrono::milliseconds(1));
    type(session->editor(), QStringLiteral("New "));
    records.failing = true;
    EXPECT_FALSE(session->prepareClose());
    EXPECT_EQ(session->saveError(),
              QStringLiteral("Could not save this note, so its window stays open: disk I/O error"));
    EXPECT_EQ(records.rows.begin()->second.body, u"Body");

    records.failing = false;
    ASSERT_TRUE(settleUntil([&] { return !session->isSavePending(); }));
    EXPECT_EQ(records.rows.begin()->second.body, u"New Body");
    EXPECT_EQ(session->saveError(), QString());
    EXPECT_TRUE(session->prepareClose());
}

TEST_F(NoteSessionTest, aFailedUpdateKeepsTheLastSuccessfulSaveTime)
{
    auto session = open(stored(u"Plan", u"Body"));
    type(session->editor(), QStringLiteral("x"));
    records.failing = true;
    now += Seconds(120);
    session->flush(false);
    EXPECT_EQ(session->updatedAt(), created);
}

TEST_F(NoteSessionTest, aSaveWaitsWhileAWriteOnItsWayMayChangeTheNoteAndLandsAfterIt)
{
    const WrittenNote note = stored(u"Todos", u"- [ ] Call Anna");
    auto session = open(note);
    session->setSaveDelay(std::chrono::milliseconds(1));
    bool pending = true;
    std::vector<std::tuple<std::int64_t, Instant, std::u16string>> asked;
    session->setWritesPending([&](std::int64_t id, Instant createdAt, const std::u16string& storedTitle) {
        asked.emplace_back(id, createdAt, storedTitle);
        return pending;
    });
    session->editor().setTitle(QStringLiteral("Today"));
    EXPECT_FALSE(session->flush(false));
    EXPECT_FALSE(session->prepareClose());
    EXPECT_EQ(records.writes, 0);
    // Asked with the title the store holds, not the one typed.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), std::tuple(note.id, note.createdAt, std::u16string(u"Todos")));
    EXPECT_EQ(session->saveError(), QStringLiteral("Could not save this note, so its window stays open: earlier "
                                                   "changes to this note are still being stored"));

    pending = false;
    ASSERT_TRUE(settleUntil([&] { return !session->isSavePending(); }));
    EXPECT_EQ(records.rows.at(note.id).title, u"Today");
    EXPECT_EQ(session->saveError(), QString());
}

TEST(BlankText, countsOnlyWhiteSpaceAndLineBreaksAsBlank)
{
    EXPECT_TRUE(isBlankText(QString()));
    EXPECT_TRUE(isBlankText(QStringLiteral(" \t\n\r\u00a0\u2028")));
    EXPECT_FALSE(isBlankText(QStringLiteral(" . ")));
}

} // namespace
} // namespace quillmere
