#pragma once

#include "core/base/Time.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace quillmere {

class DictationCapsuleView;
class NoteEditorController;
class NoteTextView;
class SlashMenuPanel;
class SpeakPromptView;

// The whole content of a note window and of a meeting notes window: the bold title field, the window's
// status line, the Markdown body with its todo count in the corner, an optional footer, and the slash
// menu that hangs under a typed "/"; for dictation a Speak button beside the title, the speak prompt
// under the body and the capsule floating over the bottom. Return in the title goes to the body,
// Shift+Tab in the body back; Ctrl+D starts or finishes a dictation from either.
class NoteEditorView final : public QWidget {
    Q_OBJECT

public:
    // `statusView` and `footerView` (may be null) become children of this view.
    // `clock` gives the capsule's elapsed time; the system clock without.
    NoteEditorView(NoteEditorController& editor, QWidget* statusView, QWidget* footerView, QWidget* parent = nullptr,
                   std::function<Instant()> clock = {});

    QLineEdit* titleField() const { return m_title; }
    NoteTextView* body() const { return m_body; }
    QLabel* todoCount() const { return m_todoCount; }
    SlashMenuPanel* slashMenu() const { return m_slashMenu; }
    QAbstractButton* speakButton() const { return m_speakButton; }
    SpeakPromptView* speakPrompt() const { return m_speakPrompt; }
    DictationCapsuleView* capsule() const { return m_capsule; }

    // Fills the window it belongs to edge to edge on the page's colour; the window starts 560 wide and
    // `height` tall and may shrink to 360 by 260.
    void fillWindow(QWidget& window, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTodoCount();
    void placeTodoCount();
    void showSlashMenu();
    void placeCapsule();
    void refreshSpeakButton();

    NoteEditorController& m_editor;
    QLineEdit* m_title;
    NoteTextView* m_body;
    QLabel* m_todoCount;
    SlashMenuPanel* m_slashMenu;
    QAbstractButton* m_speakButton;
    SpeakPromptView* m_speakPrompt;
    DictationCapsuleView* m_capsule;
};

} // namespace quillmere
