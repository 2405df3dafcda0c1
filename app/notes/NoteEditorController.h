#pragma once

#include "app/notes/SlashMenuState.h"
#include "app/notes/TextUndoHistory.h"
#include "core/notes/TextEdit.h"
#include "core/notes/Todo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillmere {

// The editor of one note or one meeting's notes: its title, its Markdown body with the selection, the
// todos found in it, the slash menu and the undo history. It is the body's one true text: the text
// view reports what the user typed (userEdited, selectionMoved) and mirrors what the editor changes
// itself (bodyReplaced, selectionSet). Offsets are UTF-16 units, as QString and the note library count
// them. Stores nothing; the hosting window saves. Main thread only.
class NoteEditorController final : public QObject {
    Q_OBJECT

public:
    NoteEditorController(const QString& title, const QString& body, QObject* parent = nullptr);

    QString title() const { return m_title; }
    // The user changed the title: titleEdited follows.
    void editTitle(const QString& title);
    // Someone else changed it (a title found later): the view shows it, no titleEdited.
    void setTitle(const QString& title);

    const QString& body() const { return m_body; }
    // The body that is saved and judged blank; it will leave out a dictation in progress.
    QString committedBody() const { return m_body; }
    int cursor() const { return m_cursor; }
    int anchor() const { return m_anchor; }
    bool hasSelection() const { return m_anchor != m_cursor; }
    // An editor that is not editable refuses every change, commands included.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // Whether the body has the keyboard in the active window; the slash menu is shown only then.
    void setFocused(bool focused);

    // Reports of the text view: the user replaced `removed` units at `position` with `added`, and the
    // selection is then (anchor, cursor).
    void userEdited(int position, int removed, const QString& added, int anchor, int cursor);
    void selectionMoved(int anchor, int cursor);

    // One undoable step named `actionName`. With `keepSelection` the selection stays where it was,
    // otherwise the caret goes to the edit's cursor. False when the editor is not editable.
    bool apply(const TextEdit& edit, const QString& actionName, bool keepSelection);
    // Checks (done false) or unchecks (done true) the todo with that text and state nearest `line`;
    // false, changing nothing, when there is none or the editor is not editable.
    bool toggleTodo(int line, const QString& expectedText, bool done);
    // A click on a todo's box, or Ctrl+Return on its line: flips it, keeping the selection.
    void flipTodo(const Todo& todo);
    // The todo on the caret's line, if any (the keyboard's way to a box).
    std::optional<Todo> todoAtCursor() const;
    // Return in the body: continues or ends a todo list; true when it did (no line break follows).
    bool continueTodoOnReturn();
    void moveCursorToEnd();

    bool undo();
    bool redo();
    QString undoActionName() const { return m_history.undoName(); }

    const std::vector<Todo>& todos() const { return m_todos; }
    // "3 todos · 2 open"; empty without todos.
    QString todoCountText() const;

    SlashMenuState& slashMenu() { return m_slashMenu; }
    const SlashMenuState& slashMenu() const { return m_slashMenu; }
    enum class MenuKey { up, down, pick, close };
    // The keys of the open slash menu (arrows; Return or Tab; Escape); false while it is closed.
    bool slashMenuKey(MenuKey key);
    void runSlashCommand(SlashCommand command);

    // The text "/time" inserts; the locale's short time of now unless set.
    void setTimeText(std::function<QString()> timeText);
    // What "/speak" starts once its text is gone; nothing unless set.
    void setSpeakHandler(std::function<void()> speak);

Q_SIGNALS:
    void titleEdited();
    void titleReplaced();
    // After every change of the body, whoever made it.
    void bodyChanged();
    // A change the editor made itself, for the text view to mirror.
    void bodyReplaced(int position, int removed, const QString& added);
    void selectionSet(int anchor, int cursor);
    void bodyFocusRequested();
    void todosChanged();

private:
    TextSnapshot snapshot() const;
    void restore(const TextSnapshot& target);
    void afterBodyChange();
    void refreshTodos();
    void detectSlashTrigger();
    void updateSlashMenu(int trigger);
    std::u16string body16() const;

    QString m_title;
    QString m_body;
    int m_anchor = 0;
    int m_cursor = 0;
    bool m_editable = true;
    bool m_focused = false;
    bool m_typingSlash = false;
    std::vector<Todo> m_todos;
    SlashMenuState m_slashMenu;
    TextUndoHistory m_history;
    std::function<QString()> m_timeText;
    std::function<void()> m_speak;
};

} // namespace quillmere
