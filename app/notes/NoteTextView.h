#pragma once

#include "app/notes/NoteEditorController.h"
#include "core/notes/Todo.h"

#include <QPlainTextEdit>

#include <optional>

namespace quillmere {

class TodoHighlighter;

// The body of the note editor: plain Markdown text in which every todo line shows a drawn checkbox in
// place of its brackets and done todos are struck through. The styling is for display only and never
// enters the text. It mirrors its editor: typing goes to the editor, and the editor's own changes
// (commands, undo) come back here; the document's own undo stays off. Keys: Return continues a todo
// list, Ctrl+Return flips the todo on the caret's line, Ctrl+Z and Ctrl+Shift+Z undo and redo the
// editor's named steps, and while the slash menu is open the arrows, Return, Tab and Escape drive it.
// Ctrl+D starts or finishes a dictation; while one runs the body is read-only, its live text's
// provisional part is drawn dimmed, and Return finishes, Escape cancels, Ctrl+L switches the language.
class NoteTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NoteTextView(NoteEditorController& editor, QWidget* parent = nullptr);

    // Where the todo's box is drawn, in viewport coordinates; none when its line is not laid out.
    std::optional<QRectF> boxRect(const Todo& todo) const;
    // Where the character at `position` is shown, in global coordinates (the slash menu hangs under it).
    QRect globalCharacterRect(int position) const;
    // Scrolls the position into view, leaving the selection where it is.
    void reveal(int position);
    // The dictation key command a key press stands for, if any.
    static std::optional<NoteEditorController::DictationKey> dictationKeyOf(const QKeyEvent& event);

Q_SIGNALS:
    void titleFocusRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString documentText() const;
    void reportChange();
    void mirror(int position, int removed, const QString& added);
    void mirrorSelection(int anchor, int cursor);
    void updateFocus();
    void showLiveText();

    NoteEditorController& m_editor;
    TodoHighlighter* m_highlighter;
    bool m_mirroring = false;
};

} // namespace quillmere
