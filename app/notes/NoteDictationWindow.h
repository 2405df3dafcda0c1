#pragma once

#include "app/voice/DictationWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillmere {

class MeetingNotesWindow;
class NoteDictationEditor;
class NoteWindow;

// A note window or a meeting-notes window as the app model's note dictation sees it, with its editor.
// It also keeps the window the user came from: the one in front when a note window opened, the one to
// return to when a meeting's notes are done with. Does nothing once the window is gone.
class NoteDictationWindow final : public DictationWindow {
public:
    NoteDictationWindow(NoteWindow& window, std::optional<WindowSystem::WindowId> previousApp);
    explicit NoteDictationWindow(MeetingNotesWindow& window);
    ~NoteDictationWindow() override;

    QWidget* widget() const { return m_window; }
    std::optional<WindowSystem::WindowId> returnApp() const { return m_returnApp; }

    Kind kind() const override { return m_kind; }
    bool isVisible() const override;
    std::shared_ptr<DictationEditor> editor() override;
    bool isBlank() const override;
    std::optional<WindowSystem::WindowId> previousApp() const override { return m_previousApp; }
    void close() override;
    void setReturnApp(std::optional<WindowSystem::WindowId> app) override { m_returnApp = app; }
    void flush() override;

private:
    Kind m_kind;
    QPointer<QWidget> m_window;
    QPointer<NoteWindow> m_note;
    QPointer<MeetingNotesWindow> m_meeting;
    std::shared_ptr<NoteDictationEditor> m_editor;
    std::optional<WindowSystem::WindowId> m_previousApp;
    std::optional<WindowSystem::WindowId> m_returnApp;
};

} // namespace quillmere
