#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quillmere {

class NoteEditorController;
class NoteTextView;
class SlashMenuPanel;

// The whole content of a note window and of a meeting notes window: the bold title field, the window's
// status line, the Markdown body with its todo count in the corner, an optional footer, and the slash
// menu that hangs under a typed "/". Return in the title goes to the body, Shift+Tab in the body back.
class NoteEditorView final : public QWidget {
    Q_OBJECT

public:
    // `statusView` and `footerView` (may be null) become children of this view.
    NoteEditorView(NoteEditorController& editor, QWidget* statusView, QWidget* footerView, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_title; }
    NoteTextView* body() const { return m_body; }
    QLabel* todoCount() const { return m_todoCount; }
    SlashMenuPanel* slashMenu() const { return m_slashMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTodoCount();
    void placeTodoCount();
    void showSlashMenu();

    NoteEditorController& m_editor;
    QLineEdit* m_title;
    NoteTextView* m_body;
    QLabel* m_todoCount;
    SlashMenuPanel* m_slashMenu;
};

} // namespace quillmere
