#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quillmere {

class DictationStatus;

// The row under a note's text: "Keep typing, or" and a button that dictates at the end of the note.
// Hidden while a dictation runs.
class SpeakPromptView final : public QWidget {
    Q_OBJECT

public:
    SpeakPromptView(DictationStatus& status, std::function<void()> onSpeak, QWidget* parent = nullptr);

    QAbstractButton* speakButton() const { return m_speak; }

private:
    void refresh();

    DictationStatus& m_status;
    QAbstractButton* m_speak;
};

} // namespace quillmere
