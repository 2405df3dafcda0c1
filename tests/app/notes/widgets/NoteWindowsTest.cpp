#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/FakeRecords.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteStatusView.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/notes/SlashMenuPanel.h"
#include "app/widgets/LineLimitedLabel.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace quillmere {
namespace {

using ::testing::ElementsAre;

// 2025-12-06 14:05:00 UTC.
const Instant created = instantFromEpochSeconds(1'765'029'900);

class NoteWindowsTest : public ::testing::Test {
protected:
    NoteWindowsTest()
    {
        auto fake = std::make_unique<test::FakeNoteRecords>();
        records = fake.get();
        NoteWindows::Callbacks callbacks;
        callbacks.didSave = [this] { ++didSave; };
        callbacks.didClose = [this](NoteWindow&) { ++didClose; };
        callbacks.meeting = [this](Instant) { return meeting; };
        callbacks.withPendingWrites = [this](WrittenNote note) {
            return onTheirWay ? onTheirWay(std::move(note)) : std::optional(std::move(note));
        };
        callbacks.writesPending = [this](std::int64_t, Instant, const std::u16string&) { return writesPending; };
        windows = std::make_unique<NoteWindows>(std::move(fake), callbacks, [this] { return now; });
    }

    ~NoteWindowsTest() override
    {
        records->failing = false;
        windows->closeAll();
    }

    std::int64_t storedNote(const std::u16string& title, const std::u16string& body, Instant updated)
    {
        const std::int64_t id = records->insert(created, title, body, updated);
        records->writes = 0;
        return id;
    }

    static void activate(QWidget& window)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    test::FakeNoteRecords* records = nullptr;
    test::LogCapture log;
    std::optional<DayMeeting> meeting;
    // What the writes on their way do to a stored note that opens; whether one of them is still on its way.
    std::function<std::optional<WrittenNote>(WrittenNote)> onTheirWay;
    bool writesPending = false;
    Instant now = created + Seconds(3600);
    int didSave = 0;
    int didClose = 0;
    std::unique_ptr<NoteWindows> windows;
};

TEST_F(NoteWindowsTest, aStoredNoteShowsWhenItWasCreatedAndEdited)
{
    windows->open(storedNote(u"Plan", u"Body", created + Seconds(120)));
    ASSERT_EQ(windows->windows().size(), 1u);
    NoteWindow& window = *windows->windows().front();
    EXPECT_THAT(window.statusView().texts(),
                ElementsAre("Created 14:05", "Edited 14:07", "Markdown, saved while you type"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Plan"));
    EXPECT_EQ(window.editorView().titleField()->text(), QStringLiteral("Plan"));
    EXPECT_EQ(window.editorView().body()->toPlainText(), QStringLiteral("Body"));
}

TEST_F(NoteWindowsTest, aStoredNoteOpensAsTheWritesOnTheirWayLeaveItAndSavesOnceTheyLanded)
{
    const std::int64_t id = storedNote(u"Todos", u"- [ ] Call Anna", created);
    onTheirWay = [](WrittenNote note) {
        note.body += u"\n- [ ] Buy milk";
        return std::optional(std::move(note));
    };
    writesPending = true;
    windows->open(id);
    NoteWindow* window = windows->window(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->editorView().body()->toPlainText(), QStringLiteral("- [ ] Call Anna\n- [ ] Buy milk"));
    // A change waits for the writes on their way.
    window->editor().setTitle(QStringLiteral("Todo"));
    EXPECT_FALSE(window->flush());
    EXPECT_EQ(records->writes, 0);

    writesPending = false;
    EXPECT_TRUE(window->flush());
    EXPECT_EQ(records->rows.at(id).title, u"Todo");
    EXPECT_EQ(records->rows.at(id).body, u"- [ ] Call Anna\n- [ ] Buy milk");
}

TEST_F(NoteWindowsTest, aNoteTheWritesOnTheirWayDeleteOpensNoWindow)
{
    const std::int64_t id = storedNote(u"Plan", u"Body", created);
    onTheirWay = [](WrittenNote) { return std::optional<WrittenNote>(); };
    windows->open(id);
    EXPECT_TRUE(windows->windows().empty());
}

TEST_F(NoteWindowsTest, aNewNoteOfAMeetingNamesItAndIsTitledNote)
{
    meeting = DayMeeting{3, created, created + Seconds(600), false, "Design review", {}};
    NoteWindow* window = windows->openNew(true);
    EXPECT_THAT(window->statusView().texts(),
                ElementsAre("Created 15:05", "▶ Design review", "Markdown, saved while you type"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Note"));
    EXPECT_EQ(windows->openMeetingIds(), std::set<std::int64_t>{3});
}

TEST_F(NoteWindowsTest, theWindowTitleFollowsTheTrimmedTitle)
{
    NoteWindow* window = windows->openNew(false);
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral("  Ideas\t"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ideas"));
    window->editorView().titleField()->clear();
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral(" "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Note"));
}

TEST_F(NoteWindowsTest, openingAnOpenNoteRaisesItsWindowInsteadOfASecond)
{
    const std::int64_t id = storedNote(u"Plan", u"Body", created);
    windows->open(id);
    windows->open(id);
    EXPECT_EQ(windows->windows().size(), 1u);
    EXPECT_EQ(windows->window(id), windows->windows().front());
}

TEST_F(NoteWindowsTest, aNewWindowClosedWithoutTypingStoresNothingButReportsTheClose)
{
    windows->openNew(false);
    EXPECT_TRUE(windows->closeAll());
    EXPECT_EQ(records->writes, 0);
    EXPECT_EQ(didSave, 0);
    EXPECT_EQ(didClose, 1);
    EXPECT_TRUE(windows->windows().empty());
}

TEST_F(NoteWindowsTest, aWindowWhoseTextCannotBeStoredStaysOpenUntilTheStoreRecovers)
{
    NoteWindow* window = windows->openNew(true);
    records->failing = true;
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Call the bank"));
    EXPECT_FALSE(windows->closeAll());
    ASSERT_EQ(windows->windows().size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->statusView().texts().last(),
              QStringLiteral("Could not save this note, so its window stays open: disk I/O error"));
    EXPECT_EQ(didClose, 0);

    records->failing = false;
    EXPECT_TRUE(windows->closeAll());
    EXPECT_EQ(didClose, 1);
    ASSERT_EQ(records->rows.size(), 1u);
    EXPECT_EQ(records->rows.begin()->second.body, u"Call the bank");
}

// At the window's smallest width, the line that says why the text is not stored stands alone in the
// status line's place, on one line cut at its end and whole in its tooltip: the text below stays put.
TEST_F(NoteWindowsTest, aTextNotStoredIsSaidAloneOnTheStatusLineAndMovesNothingBelowIt)
{
    meeting = DayMeeting{3, created, created + Seconds(600), false, "Design review", {}};
    windows->open(storedNote(u"Plan", u"Body", created + Seconds(120)));
    NoteWindow& window = *windows->windows().front();
    window.resize(window.minimumWidth(), window.height());
    activate(window);
    const QWidget* body = window.editorView().body();
    const int bodyTop = body->mapTo(&window, QPoint()).y();

    records->failing = true;
    QTest::keyClicks(window.editorView().body(), QStringLiteral(" and more"));
    EXPECT_FALSE(windows->closeAll());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString error = QStringLiteral("Could not save this note, so its window stays open: disk I/O error");
    EXPECT_THAT(window.statusView().texts(), ElementsAre(error));
    const auto* line = window.statusView().findChild<LineLimitedLabel*>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->text().contains('\n'));
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("\u2026"))) << line->text().toStdString();
    EXPECT_EQ(line->toolTip(), error);
    EXPECT_LE(line->mapTo(&window, QPoint(line->width(), 0)).x(), window.width());
    EXPECT_EQ(body->mapTo(&window, QPoint()).y(), bodyTop);
}

// Where the status line has no room for the hint whole, it gives way instead of being cut short.
TEST_F(NoteWindowsTest, theHintGivesWayWholeWhereTheStatusLineHasNoRoomForIt)
{
    meeting = DayMeeting{3, created, created + Seconds(600), false, "Design review", {}};
    windows->open(storedNote(u"Plan", u"Body", created + Seconds(120)));
    NoteWindow& window = *windows->windows().front();
    activate(window);
    EXPECT_THAT(window.statusView().texts(),
                ElementsAre("Created 14:05", "Edited 14:07", "▶ Design review", "Markdown, saved while you type"));
    window.resize(window.minimumWidth(), window.height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_THAT(window.statusView().texts(), ElementsAre("Created 14:05", "Edited 14:07", "▶ Design review"));
    window.resize(700, window.height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(window.statusView().texts().size(), 4);
}

TEST_F(NoteWindowsTest, aDiscardedWindowClosesWithoutSaving)
{
    const std::int64_t id = storedNote(u"Plan", u"Body", created);
    windows->open(id);
    QTest::keyClicks(windows->window(id)->editorView().body(), QStringLiteral("unsaved "));
    windows->discard(id);
    EXPECT_TRUE(windows->windows().empty());
    EXPECT_EQ(records->rows.at(id).body, u"Body");
    EXPECT_EQ(didClose, 1);
}

// The desktop's close key closes a note as its close button does: the text is stored first, and a
// window whose text cannot be stored stays open.
TEST_F(NoteWindowsTest, ctrlWStoresTheTextBeforeTheWindowCloses)
{
    NoteWindow* window = windows->openNew(true);
    ASSERT_NO_FATAL_FAILURE(activate(*window));
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Call the bank"));
    records->failing = true;
    QTest::keyClick(window->editorView().body(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(didClose, 0);

    records->failing = false;
    QTest::keyClick(window->editorView().body(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(didClose, 1);
    ASSERT_EQ(records->rows.size(), 1u);
    EXPECT_EQ(records->rows.begin()->second.body, u"Call the bank");
}

TEST_F(NoteWindowsTest, clickingABoxChecksItAndCtrlZUndoesTheClick)
{
    windows->open(storedNote(u"Todos", u"- [ ] call Ada\n- [ ] pay rent", created));
    NoteWindow& window = *windows->windows().front();
    NoteTextView* body = window.editorView().body();
    activate(window);
    QCoreApplication::processEvents();
    // Where the hidden box character of "pay rent" stands, found without the box's own geometry.
    QTextCursor boxCharacter(body->document());
    boxCharacter.setPosition(window.editor().todos()[1].boxRange.location);
    const QPoint onTheBox = body->cursorRect(boxCharacter).center() + QPoint(3, 0);
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, onTheBox);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [ ] call Ada\n- [x] pay rent"));
    EXPECT_EQ(window.editorView().todoCount()->text(), QStringLiteral("2 todos · 1 open"));

    QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [ ] call Ada\n- [ ] pay rent"));
}

TEST_F(NoteWindowsTest, aClickOnATodosTextPlacesTheCaretWithoutFlippingIt)
{
    windows->open(storedNote(u"Todos", u"- [ ] call Ada", created));
    NoteWindow& window = *windows->windows().front();
    NoteTextView* body = window.editorView().body();
    activate(window);
    QTextCursor text(body->document());
    text.setPosition(11);
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, body->cursorRect(text).center());
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [ ] call Ada"));
    EXPECT_EQ(body->textCursor().position(), 11);
}

TEST_F(NoteWindowsTest, ctrlReturnChecksTheTodoOnTheCaretsLine)
{
    windows->open(storedNote(u"Todos", u"- [ ] call Ada", created));
    NoteTextView* body = windows->windows().front()->editorView().body();
    QTest::keyClick(body, Qt::Key_End);
    QTest::keyClick(body, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [x] call Ada"));
    QTest::keyClick(body, Qt::Key_Return);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [x] call Ada\n- [ ] "));
}

TEST_F(NoteWindowsTest, theSlashMenuFiltersByTheLettersTypedAfterTheSlash)
{
    NoteWindow* window = windows->openNew(true);
    NoteTextView* body = window->editorView().body();
    activate(*window);
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("Plan /"));
    SlashMenuPanel* menu = window->editorView().slashMenu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_THAT(menu->rowTitles(), ElementsAre("/todo", "/time", "/heading", "/speak"));
    QTest::keyClicks(body, QStringLiteral("T"));
    EXPECT_THAT(menu->rowTitles(), ElementsAre("/todo", "/time"));
    QTest::keyClicks(body, QStringLiteral("o"));
    EXPECT_THAT(menu->rowTitles(), ElementsAre("/todo"));
    QTest::keyClick(body, Qt::Key_Backspace);
    QTest::keyClick(body, Qt::Key_Down);
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(body, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Plan /T"));
}

TEST_F(NoteWindowsTest, pickingFromTheSlashMenuWithReturnEditsTheLineAndInsertsNoBreak)
{
    NoteWindow* window = windows->openNew(true);
    NoteTextView* body = window->editorView().body();
    activate(*window);
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("milk "));
    body->insertPlainText(QStringLiteral("😀 "));
    QTest::keyClicks(body, QStringLiteral("/to"));
    QTest::keyClick(body, Qt::Key_Return);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [ ] milk 😀 "));
    EXPECT_EQ(body->textCursor().position(), 14);
    EXPECT_FALSE(window->editorView().slashMenu()->isVisible());
}

TEST_F(NoteWindowsTest, aSlashAfterALetterOpensNoMenu)
{
    NoteWindow* window = windows->openNew(true);
    activate(*window);
    window->editorView().body()->setFocus();
    QTest::keyClicks(window->editorView().body(), QStringLiteral("and/"));
    EXPECT_FALSE(window->editorView().slashMenu()->isVisible());
}

// Hiding a window on destruction sends its body focus events; the address sanitizer the tests run
// under fails this test when a view reaches its editor after the editor is gone.
TEST(NoteWindowsLifetime, aRegistryGoesWithItsOpenWindowsWhileTheirBodyHasTheKeyboard)
{
    auto windows = std::make_unique<NoteWindows>(std::make_unique<test::FakeNoteRecords>(), NoteWindows::Callbacks{});
    NoteWindow* window = windows->openNew(true);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->editorView().body()->setFocus();
    QTest::keyClicks(window->editorView().body(), QStringLiteral("/t"));
    windows.reset();
}

} // namespace
} // namespace quillmere
