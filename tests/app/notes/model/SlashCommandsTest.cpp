#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/model/EditorTyping.h"
#include "app/notes/NoteEditorController.h"
#include "app/notes/SlashCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere {
namespace {

using test::backspace;
using test::type;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr auto todo = SlashCommand::todo;
constexpr auto time = SlashCommand::time;
constexpr auto heading = SlashCommand::heading;
constexpr auto speak = SlashCommand::speak;

// An editor whose body has the keyboard, its caret at the end of `body`.
struct FocusedEditor {
    explicit FocusedEditor(const QString& body)
        : editor(QString(), body)
    {
        editor.setFocused(true);
        editor.selectionMoved(static_cast<int>(body.size()), static_cast<int>(body.size()));
        editor.setTimeText([] { return QStringLiteral("14:05"); });
    }

    NoteEditorController editor;
};

TEST(SlashCommands, filterByTheStartOfTheirNameIgnoringCase)
{
    EXPECT_THAT(SlashCommands::matching(QString()), ElementsAre(todo, time, heading, speak));
    EXPECT_THAT(SlashCommands::matching(QStringLiteral("t")), ElementsAre(todo, time));
    EXPECT_THAT(SlashCommands::matching(QStringLiteral("ti")), ElementsAre(time));
    EXPECT_THAT(SlashCommands::matching(QStringLiteral("TO")), ElementsAre(todo));
    EXPECT_THAT(SlashCommands::matching(QStringLiteral("te")), IsEmpty());
    EXPECT_THAT(SlashCommands::matching(QStringLiteral("headings")), IsEmpty());
}

struct TriggerCase {
    const char* before;
    bool opens;
};

class SlashTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(SlashTrigger, opensTheMenuOnlyAtTheStartOrAfterABlank)
{
    FocusedEditor f(QString::fromUtf8(GetParam().before));
    type(f.editor, QStringLiteral("/"));
    EXPECT_EQ(f.editor.slashMenu().isOpen(), GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(f.editor.slashMenu().trigger(), static_cast<int>(QString::fromUtf8(GetParam().before).size()));
        EXPECT_THAT(f.editor.slashMenu().commands(), ElementsAre(todo, time, heading, speak));
    }
}

INSTANTIATE_TEST_SUITE_P(, SlashTrigger,
                         ::testing::Values(TriggerCase{"", true}, TriggerCase{"note ", true},
                                           TriggerCase{"note\t", true}, TriggerCase{"line\n", true},
                                           TriggerCase{"😀 ", true}, TriggerCase{"path", false},
                                           TriggerCase{"2024", false}, TriggerCase{"😀", false}));

TEST(SlashMenu, followsTheTypedLetters)
{
    FocusedEditor f(QStringLiteral("Plan "));
    type(f.editor, QStringLiteral("/t"));
    EXPECT_THAT(f.editor.slashMenu().commands(), ElementsAre(todo, time));
    type(f.editor, QStringLiteral("i"));
    EXPECT_THAT(f.editor.slashMenu().commands(), ElementsAre(time));
    backspace(f.editor);
    EXPECT_THAT(f.editor.slashMenu().commands(), ElementsAre(todo, time));
    type(f.editor, QStringLiteral("x"));
    EXPECT_FALSE(f.editor.slashMenu().isOpen());
}

TEST(SlashMenu, capitalsMatchLikeSmallLetters)
{
    FocusedEditor f{QString()};
    type(f.editor, QStringLiteral("/TO"));
    EXPECT_THAT(f.editor.slashMenu().commands(), ElementsAre(todo));
}

TEST(SlashMenu, closesOnABlankADeletedSlashOrACaretBeforeIt)
{
    {
        FocusedEditor f{QString()};
        type(f.editor, QStringLiteral("/to "));
        EXPECT_FALSE(f.editor.slashMenu().isOpen());
        EXPECT_EQ(f.editor.body(), QStringLiteral("/to "));
    }
    {
        FocusedEditor f(QStringLiteral("a "));
        type(f.editor, QStringLiteral("/"));
        backspace(f.editor);
        EXPECT_FALSE(f.editor.slashMenu().isOpen());
    }
    {
        FocusedEditor f(QStringLiteral("a "));
        type(f.editor, QStringLiteral("/h"));
        f.editor.selectionMoved(2, 2);
        EXPECT_FALSE(f.editor.slashMenu().isOpen());
    }
}

TEST(SlashMenu, staysClosedWhileTheBodyHasNoKeyboard)
{
    FocusedEditor f{QString()};
    f.editor.setFocused(false);
    type(f.editor, QStringLiteral("/"));
    EXPECT_FALSE(f.editor.slashMenu().isOpen());
}

TEST(SlashMenu, arrowsWrapAndAnotherLetterKeepsTheHighlightOnlyWhenTheListStays)
{
    FocusedEditor f{QString()};
    type(f.editor, QStringLiteral("/t"));
    EXPECT_EQ(f.editor.slashMenu().highlightedCommand(), todo);
    EXPECT_TRUE(f.editor.slashMenuKey(NoteEditorController::MenuKey::down));
    EXPECT_EQ(f.editor.slashMenu().highlightedCommand(), time);
    f.editor.slashMenuKey(NoteEditorController::MenuKey::down);
    EXPECT_EQ(f.editor.slashMenu().highlightedCommand(), todo);
    f.editor.slashMenuKey(NoteEditorController::MenuKey::up);
    EXPECT_EQ(f.editor.slashMenu().highlightedCommand(), time);
    type(f.editor, QStringLiteral("i"));
    EXPECT_EQ(f.editor.slashMenu().highlightedCommand(), time);
    EXPECT_EQ(f.editor.slashMenu().highlighted(), 0);
}

TEST(SlashMenu, escapeClosesItAndKeepsTheTypedText)
{
    FocusedEditor f{QString()};
    type(f.editor, QStringLiteral("/ti"));
    EXPECT_TRUE(f.editor.slashMenuKey(NoteEditorController::MenuKey::close));
    EXPECT_FALSE(f.editor.slashMenu().isOpen());
    EXPECT_EQ(f.editor.body(), QStringLiteral("/ti"));
    EXPECT_FALSE(f.editor.slashMenuKey(NoteEditorController::MenuKey::pick));
}

struct CommandCase {
    const char* before; // the text before the typed command, on the command's line
    const char* typed;
    const char* after;
    int cursor; // UTF-16 units
    const char* actionName;
};

class PickedCommand : public ::testing::TestWithParam<CommandCase> {};

// The surrogate pairs before the slash make UTF-8, code-point and UTF-16 offsets all differ.
TEST_P(PickedCommand, replacesTheTypedCommandAtUtf16Offsets)
{
    const CommandCase& c = GetParam();
    FocusedEditor f(QString::fromUtf8(c.before));
    type(f.editor, QString::fromUtf8(c.typed));
    ASSERT_TRUE(f.editor.slashMenu().isOpen());
    EXPECT_TRUE(f.editor.slashMenuKey(NoteEditorController::MenuKey::pick));

    EXPECT_EQ(f.editor.body(), QString::fromUtf8(c.after));
    EXPECT_EQ(f.editor.cursor(), c.cursor);
    EXPECT_FALSE(f.editor.slashMenu().isOpen());
    EXPECT_EQ(f.editor.undoActionName(), QString::fromUtf8(c.actionName));
    ASSERT_TRUE(f.editor.undo());
    EXPECT_EQ(f.editor.body(), QString::fromUtf8(c.before) + QString::fromUtf8(c.typed));
}

INSTANTIATE_TEST_SUITE_P(
    , PickedCommand,
    ::testing::Values(
        // "call 😀 " is 8 units: the slash at 8 moves right by "- [ ] ".
        CommandCase{"call 😀 ", "/todo", "- [ ] call 😀 ", 14, "Todo"},
        CommandCase{"first\n  - 😀😀 ", "/to", "first\n  - [ ] 😀😀 ", 19, "Todo"},
        CommandCase{"- [ ] 😀 ", "/t", "- [ ] 😀 ", 9, "Todo"},
        CommandCase{"at 😀 ", "/ti", "at 😀 14:05", 11, "Insert Time"},
        CommandCase{"😀 plan ", "/h", "## 😀 plan ", 11, "Heading"},
        CommandCase{"😀 ", "/sp", "😀 ", 3, "Speak"}));

TEST(SlashMenu, speakRemovesTheCommandAndThenAsksForDictation)
{
    FocusedEditor f(QStringLiteral("x "));
    QString bodyWhenAsked;
    f.editor.setSpeakHandler([&] { bodyWhenAsked = f.editor.body(); });
    type(f.editor, QStringLiteral("/speak"));
    f.editor.runSlashCommand(speak);
    EXPECT_EQ(bodyWhenAsked, QStringLiteral("x "));
    ASSERT_TRUE(f.editor.undo());
    EXPECT_EQ(f.editor.body(), QStringLiteral("x /speak"));
}

TEST(SlashMenu, headingTwiceOnOneLineAddsTwoMarks)
{
    FocusedEditor f(QStringLiteral("Plan "));
    type(f.editor, QStringLiteral("/h"));
    f.editor.runSlashCommand(heading);
    type(f.editor, QStringLiteral("/h"));
    f.editor.runSlashCommand(heading);
    EXPECT_EQ(f.editor.body(), QStringLiteral("## ## Plan "));
}

TEST(SlashMenu, aCommandDoesNothingWhileTheMenuIsClosed)
{
    FocusedEditor f(QStringLiteral("a /todo"));
    f.editor.runSlashCommand(todo);
    EXPECT_EQ(f.editor.body(), QStringLiteral("a /todo"));
}

} // namespace
} // namespace quillmere
