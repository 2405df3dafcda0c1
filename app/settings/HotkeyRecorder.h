#pragma once

#include "core/settings/Hotkey.h"

#include <QWidget>

#include <optional>

class QKeyEvent;
class QPushButton;
class QToolButton;

namespace quillmere {

// A shortcut recorder: shows the stored shortcut; a click starts recording, the next key pressed
// with at least one modifier becomes the shortcut (Esc cancels), and the clear button removes it.
// Each change is reported, in the settings' key code and modifier form.
class HotkeyRecorder final : public QWidget {
    Q_OBJECT

public:
    explicit HotkeyRecorder(QWidget* parent = nullptr);

    void setHotkey(const std::optional<Hotkey>& hotkey);
    const std::optional<Hotkey>& hotkey() const { return m_hotkey; }
    bool isRecording() const { return m_recording; }
    void startRecording();
    // What a key press becomes: a shortcut, or nothing while it is no complete shortcut.
    void record(const QKeyEvent& event);
    void clear();
    QString text() const;

Q_SIGNALS:
    void hotkeyChanged(std::optional<quillmere::Hotkey> hotkey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();

    std::optional<Hotkey> m_hotkey;
    bool m_recording = false;
    QPushButton* m_button;
    QToolButton* m_clear;
};

} // namespace quillmere
