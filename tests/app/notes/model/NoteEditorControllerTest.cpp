#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/model/EditorTyping.h"
#include "app/notes/NoteEditorController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quillmere {
namespace {

using test::backspace;
using test::type;
using ::testing::ElementsAre;

QString allText(const NoteEditorController& editor)
{
    return editor.body();
}

TEST(NoteEditorController, typingIsOneUndoStepThatRestoresTheTextBeforeIt)
{
    NoteEditorController editor(QString(), QStringLiteral("Start"));
    editor.selectionMoved(5, 5);
    type(editor, QStringLiteral(" of the day"));
    EXPECT_EQ(allText(editor), QStringLiteral("Start of the day"));
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Typing"));

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(allText(editor), QStringLiteral("Start"));
    EXPECT_EQ(editor.cursor(), 5);
    EXPECT_FALSE(editor.undo());
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(allText(editor), QStringLiteral("Start of the day"));
}

TEST(NoteEditorController, movingTheCaretStartsANewTypingStep)
{
    NoteEditorController editor{QString(), QString()};
    type(editor, QStringLiteral("ab"));
    editor.selectionMoved(0, 0);
    type(editor, QStringLiteral("X"));
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(allText(editor), QStringLiteral("ab"));
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(allText(editor), QString());
}

TEST(NoteEditorController, undoMirrorsOnlyTheChangedStretchToTheView)
{
    NoteEditorController editor(QString(), QStringLiteral("one 😀 two"));
    editor.selectionMoved(6, 6);
    type(editor, QStringLiteral("!"));
    QSignalSpy replaced(&editor, &NoteEditorController::bodyReplaced);
    ASSERT_TRUE(editor.undo());
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced[0][0].toInt(), 6);
    EXPECT_EQ(replaced[0][1].toInt(), 1);
    EXPECT_EQ(replaced[0][2].toString(), QString());
}

struct BoxCase {
    const char* body;
    const char* actionName;
    const char* flipped;
};

class BoxClick : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxClick, flipsTheBoxAsOneNamedStepKeepingTheSelection)
{
    const BoxCase& c = GetParam();
    NoteEditorController editor(QString(), QString::fromUtf8(c.body));
    editor.selectionMoved(0, 9);
    ASSERT_EQ(editor.todos().size(), 1u);
    editor.flipTodo(editor.todos().front());

    EXPECT_EQ(allText(editor), QString::fromUtf8(c.flipped));
    EXPECT_EQ(editor.undoActionName(), QString::fromUtf8(c.actionName));
    EXPECT_EQ(editor.anchor(), 0);
    EXPECT_EQ(editor.cursor(), 9);
    EXPECT_EQ(editor.todos().front().done, QString::fromUtf8(c.flipped).contains(u'x'));

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(allText(editor), QString::fromUtf8(c.body));
}

INSTANTIATE_TEST_SUITE_P(, BoxClick,
                         ::testing::Values(BoxCase{"- [ ] call Ada", "Check Todo", "- [x] call Ada"},
                                           BoxCase{"- [x] call Ada", "Uncheck Todo", "- [ ] call Ada"},
                                           BoxCase{"- [X] call Ada", "Uncheck Todo", "- [ ] call Ada"},
                                           BoxCase{"  * [ ] 😀 wave", "Check Todo", "  * [x] 😀 wave"}));

TEST(NoteEditorController, theKeyboardFlipsTheTodoOnTheCaretsLine)
{
    NoteEditorController editor(QString(), QStringLiteral("- [ ] first\n- [ ] second\nplain"));
    editor.selectionMoved(20, 20); // inside "second"
    const auto todo = editor.todoAtCursor();
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->text, u"second");
    editor.flipTodo(*todo);
    EXPECT_EQ(allText(editor), QStringLiteral("- [ ] first\n- [x] second\nplain"));
    EXPECT_EQ(editor.cursor(), 20);

    editor.selectionMoved(26, 26); // on "plain"
    EXPECT_FALSE(editor.todoAtCursor());
}

TEST(NoteEditorController, toggleTodoChangesOnlyATodoInTheStateTheCallerSaw)
{
    NoteEditorController editor(QString(), QStringLiteral("- [ ] send report\n- [x] book room"));
    EXPECT_FALSE(editor.toggleTodo(0, QStringLiteral("send report"), true));
    EXPECT_FALSE(editor.toggleTodo(0, QStringLiteral("no such todo"), false));
    EXPECT_EQ(allText(editor), QStringLiteral("- [ ] send report\n- [x] book room"));

    EXPECT_TRUE(editor.toggleTodo(0, QStringLiteral("send report"), false));
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Check Todo"));
    EXPECT_TRUE(editor.toggleTodo(1, QStringLiteral("book room"), true));
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Uncheck Todo"));
    EXPECT_EQ(allText(editor), QStringLiteral("- [x] send report\n- [ ] book room"));

    editor.setEditable(false);
    EXPECT_FALSE(editor.toggleTodo(0, QStringLiteral("send report"), true));
    EXPECT_EQ(allText(editor), QStringLiteral("- [x] send report\n- [ ] book room"));
}

struct ReturnCase {
    const char* body;
    int cursor;
    bool consumed;
    const char* after;
    int cursorAfter;
};

class ReturnOnTodo : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnOnTodo, continuesOrEndsTheListAsOneTypingStep)
{
    const ReturnCase& c = GetParam();
    NoteEditorController editor(QString(), QString::fromUtf8(c.body));
    editor.selectionMoved(c.cursor, c.cursor);
    EXPECT_EQ(editor.continueTodoOnReturn(), c.consumed);
    EXPECT_EQ(allText(editor), QString::fromUtf8(c.after));
    EXPECT_EQ(editor.cursor(), c.cursorAfter);
    if (c.consumed) {
        EXPECT_EQ(editor.undoActionName(), QStringLiteral("Typing"));
        ASSERT_TRUE(editor.undo());
        EXPECT_EQ(allText(editor), QString::fromUtf8(c.body));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ReturnOnTodo,
    ::testing::Values(ReturnCase{"- [ ] milk", 10, true, "- [ ] milk\n- [ ] ", 17},
                      ReturnCase{"  * [x] done", 12, true, "  * [x] done\n  * [ ] ", 21},
                      ReturnCase{"- [ ] ", 6, true, "", 0},
                      ReturnCase{"- [ ] milk", 8, false, "- [ ] milk", 8},
                      ReturnCase{"plain line", 10, false, "plain line", 10}));

TEST(NoteEditorController, returnWithASelectionIsAnOrdinaryLineBreak)
{
    NoteEditorController editor(QString(), QStringLiteral("- [ ] milk"));
    editor.selectionMoved(6, 10);
    EXPECT_FALSE(editor.continueTodoOnReturn());
    EXPECT_EQ(allText(editor), QStringLiteral("- [ ] milk"));
}

TEST(NoteEditorController, showsTheTodoCount)
{
    EXPECT_EQ(NoteEditorController(QString(), QString()).todoCountText(), QString());
    EXPECT_EQ(NoteEditorController(QString(), QStringLiteral("- [ ] a")).todoCountText(),
              QStringLiteral("1 todo · 1 open"));
    EXPECT_EQ(NoteEditorController(QString(), QStringLiteral("- [x] a\n- [X] b")).todoCountText(),
              QStringLiteral("2 todos · all done"));
}

TEST(NoteEditorController, anEditorThatIsNotEditableRefusesCommandsAndUndo)
{
    NoteEditorController editor(QString(), QStringLiteral("- [ ] a"));
    type(editor, QStringLiteral("x"));
    editor.setEditable(false);
    EXPECT_FALSE(editor.apply(TextEdit{{0, 1}, u"y", 0}, QStringLiteral("Add Todo"), false));
    EXPECT_FALSE(editor.undo());
    EXPECT_EQ(allText(editor), QStringLiteral("x- [ ] a"));
}

TEST(NoteEditorController, applyPutsTheCaretAtTheEditsCursorUnlessTheSelectionIsKept)
{
    NoteEditorController editor(QString(), QStringLiteral("abc"));
    editor.selectionMoved(1, 2);
    QSignalSpy changed(&editor, &NoteEditorController::bodyChanged);
    ASSERT_TRUE(editor.apply(TextEdit{{3, 0}, u"\n- [ ] d", 11}, QStringLiteral("Add Todo"), false));
    EXPECT_EQ(allText(editor), QStringLiteral("abc\n- [ ] d"));
    EXPECT_EQ(editor.anchor(), 11);
    EXPECT_EQ(editor.cursor(), 11);
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Add Todo"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace quillmere
