#pragma once

#include "app/notes/DictationStatus.h"
#include "app/notes/SlashMenuState.h"
#include "app/notes/TextUndoHistory.h"
#include "core/notes/TextEdit.h"
#include "core/notes/Todo.h"
#include "core/voice/LiveTranscript.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

// The editor of one note or one meeting's notes: its title, its Markdown body with the selection, the
// todos found in it, the slash menu and the undo history. It is the body's one true text: the text
// view reports what the user typed (userEdited, selectionMoved) and mirrors what the editor changes
// itself (bodyReplaced, selectionSet). Offsets are UTF-16 units, as QString and the note library count
// them. Stores nothing; the hosting window saves. While a dictation runs the editor also holds its live
// text in the body, outside the undo history and the saved text, until it is finished or cancelled.
// Main thread only.
class NoteEditorController final : public QObject {
    Q_OBJECT

public:
    // What the editor's dictation controls reach; each does nothing until the hosting window sets it.
    struct DictationActions {
        std::function<void()> toggle;         // start a dictation here, or finish the running one
        std::function<void()> cancel;         // cancel the running dictation
        std::function<void()> switchLanguage; // switch the running dictation to the other language
    };

    // The text a running dictation owns in the body: `length` units at `start` stand where `replaced`
    // (the selection when it began, anchor and cursor) was.
    struct LiveText {
        int start = 0;
        int length = 0;
        QString replaced;
        int anchor = 0;
        int cursor = 0;
    };

    // The dictation's key commands.
    enum class DictationKey {
        toggle,         // Ctrl+D, with or without a dictation
        switchLanguage, // Ctrl+L
        undo,           // Ctrl+Z and Ctrl+Shift+Z
        finish,         // Return or Enter
        cancel,         // Escape
    };

    static constexpr std::chrono::milliseconds messageDuration{5000};

    NoteEditorController(const QString& title, const QString& body, QObject* parent = nullptr);

    QString title() const { return m_title; }
    // The user changed the title: titleEdited follows.
    void editTitle(const QString& title);
    // Someone else changed it (a title found later): the view shows it, no titleEdited.
    void setTitle(const QString& title);

    const QString& body() const { return m_body; }
    // The body that is saved and judged blank: the live text of a dictation stands back as what it replaced.
    QString committedBody() const;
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

    DictationStatus& dictationStatus() { return m_dictationStatus; }
    const DictationStatus& dictationStatus() const { return m_dictationStatus; }
    const DictationActions& dictationActions() const { return m_actions; }
    void setDictationActions(DictationActions actions);
    // A key command of the dictation; false when it is not one now and the key takes its ordinary course.
    bool dictationKey(DictationKey key);
    // The speak prompt under the text: dictates at the end of the note.
    void speakAtEnd();

    // A dictation into this editor begins at the selection: the selected text goes out of view and the
    // body turns read-only (the title stays editable).
    void startDictation(std::shared_ptr<VoiceRecordingModel> model);
    // Shows the recogniser's text in place of the live text: the settled part, then the provisional
    // part, drawn dimmed; `dimmed` dims the settled part too. Nothing without a dictation.
    void showLiveTranscript(const LiveTranscript& transcript, bool dimmed);
    // Puts back the text from before the dictation and inserts `text` at its selection as one undoable
    // step, "Dictation". Nothing without a dictation.
    void finishDictation(const QString& text);
    // Puts back the text and the selection from before the dictation; shows `message` for
    // `messageDuration` when given.
    void cancelDictation(const std::optional<QString>& message);
    // The first step of a cancel: the live text goes and the replaced text comes back. The selection
    // from before the dictation (anchor, cursor), none without a dictation.
    std::optional<std::pair<int, int>> restoreReplacedText();
    // The second step: the body is editable again and the dictation forgotten.
    void endDictation();
    // Sets the selection as the user's (after a cancel in two steps).
    void select(int anchor, int cursor);
    const std::optional<LiveText>& live() const { return m_live; }
    // Where the dimmed part of the live text begins; none without live text.
    std::optional<int> liveDimmedFrom() const;
    // Tests shorten the time a message stays.
    void setMessageDuration(std::chrono::milliseconds duration);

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
    void editableChanged();
    // The live text of a dictation or its dimmed part moved.
    void liveTextChanged();

private:
    // Replaces text without undo and without bodyChanged: the live text of a dictation.
    void replaceWithoutUndo(int position, int removed, const QString& added);
    void insertDictated(QString text, int anchor, int cursor);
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
    DictationStatus m_dictationStatus;
    DictationActions m_actions;
    std::optional<LiveText> m_live;
    int m_liveDimmedFrom = 0;
    QTimer m_messageTimer;
};

} // namespace quillmere
