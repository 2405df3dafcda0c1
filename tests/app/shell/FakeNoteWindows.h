#pragma once

#include "app/shell/NoteWindowing.h"
#include "core/notes/TodoToggle.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace quillmere::test {

// The note windows of a test: what is open is set by the test, what the model asks is recorded, and
// the panel and the windows report back through the model's events when the test acts as the user.
class FakeNoteWindows final : public NoteWindowing {
public:
    explicit FakeNoteWindows(Events events)
        : events(std::move(events))
    {
    }

    void openNotePanel(std::optional<Rect> monitor, NoteFinished finished) override
    {
        finishNotePanel();
        panelMonitor = monitor;
        m_panel = std::move(finished);
        panelText.clear();
        ++panelsOpened;
    }

    bool finishNotePanel() override { return finishPanel(panelText); }

    void showMomentNotSaved(std::optional<Rect> monitor, const std::string& reason) override
    {
        finishNotePanel();
        panelMonitor = monitor;
        notSaved.push_back(reason);
    }

    // The user presses Escape in the panel.
    bool skipPanel() { return finishPanel(std::nullopt); }
    bool panelOpen() const { return m_panel != nullptr; }

    KeyWindow keyWindow() const override { return key; }

    std::optional<WindowSystem::WindowId> closeKeyNoteWindow() override
    {
        calls.push_back("close key note window");
        key = KeyWindow::none;
        return previousWindow;
    }

    std::optional<WindowSystem::WindowId> saveKeyMeetingNotes() override
    {
        calls.push_back("save key meeting notes");
        return std::exchange(previousWindow, std::nullopt);
    }

    void connectDictation(DictationController&) override {}
    bool dictateInKeyWindow() override { return false; }
    void openNote(std::int64_t noteId) override { calls.push_back("open note " + std::to_string(noteId)); }
    void openNewNote(bool focusBody) override { calls.push_back(focusBody ? "new note, body" : "new note"); }

    bool openMeetingNotes(std::int64_t meetingId, bool activate) override
    {
        calls.push_back("open meeting " + std::to_string(meetingId) + (activate ? ", activating" : ""));
        meetingWindows.insert(meetingId);
        return true;
    }

    void setMeetingNotesReturnWindow(std::int64_t meetingId, std::optional<WindowSystem::WindowId> window) override
    {
        calls.push_back("return of meeting " + std::to_string(meetingId) + " to "
                        + (window ? std::to_string(*window) : "none"));
    }

    void moveMeetingNotesCursorToEnd(std::int64_t meetingId) override
    {
        calls.push_back("cursor to the end of meeting " + std::to_string(meetingId));
    }

    void refreshMeetingNotes(std::int64_t meetingId) override
    {
        calls.push_back("refresh meeting " + std::to_string(meetingId));
    }

    bool updateMeetingTitle(std::int64_t meetingId, const std::string& to, const std::string& ifCurrent) override
    {
        if (!meetingWindows.contains(meetingId))
            return false;
        calls.push_back("title of meeting " + std::to_string(meetingId) + " to " + to + " if " + ifCurrent);
        return true;
    }

    bool meetingNotesOpen(std::int64_t meetingId) const override
    {
        return meetingWindows.contains(meetingId) || noteWindowMeetings.contains(meetingId);
    }

    std::optional<bool> toggleNoteTodo(std::int64_t noteId, std::int32_t line, const std::u16string& text,
                                       bool done) override
    {
        const auto shown = notes.find(noteId);
        if (shown == notes.end())
            return std::nullopt;
        return toggleIn(shown->second, dictatingNotes.contains(noteId), line, text, done);
    }

    std::optional<bool> toggleMeetingTodo(std::int64_t meetingId, std::int32_t line, const std::u16string& text,
                                          bool done) override
    {
        const auto shown = meetingTexts.find(meetingId);
        if (shown == meetingTexts.end())
            return std::nullopt;
        return toggleIn(shown->second, false, line, text, done);
    }

    std::optional<std::u16string> noteText(std::int64_t noteId) const override
    {
        const auto shown = notes.find(noteId);
        return shown == notes.end() ? std::nullopt : std::optional<std::u16string>(shown->second);
    }

    bool isDictatingInNote(std::int64_t noteId) const override { return dictatingNotes.contains(noteId); }

    void applyToNote(std::int64_t noteId, const TextEdit& edit, const std::string& actionName) override
    {
        notes[noteId] = edit.applied(notes[noteId]);
        calls.push_back(actionName + " in note " + std::to_string(noteId));
    }

    void discardNote(std::int64_t noteId) override
    {
        if (notes.erase(noteId) > 0)
            calls.push_back("discard note " + std::to_string(noteId));
    }

    // The panel finishes with what was typed, every window closes; those whose text the store refuses
    // (`refused`, `refusedMeetings`) hand it back.
    Unsaved closeAll() override
    {
        finishNotePanel();
        calls.push_back("close all");
        if (onCloseAll)
            onCloseAll();
        notes.clear();
        meetingWindows.clear();
        meetingTexts.clear();
        return {std::exchange(refused, {}), std::exchange(refusedMeetings, {})};
    }

    // The display went: the panel hands over what was typed, the windows what they hold unstored.
    Unsaved unsavedWithoutDisplay() override
    {
        calls.push_back("unsaved without display");
        finishNotePanel();
        return {refused, refusedMeetings};
    }

    // The user closes the meeting's notes window.
    void closeMeetingNotes(std::int64_t meetingId)
    {
        meetingWindows.erase(meetingId);
        events.meetingNotesClosed(meetingId);
    }

    Events events;
    std::optional<Rect> panelMonitor;
    std::string panelText; // what the user typed into the open panel
    int panelsOpened = 0;
    std::vector<std::string> notSaved; // why each moment that could not be saved was not, in order
    KeyWindow key = KeyWindow::none;
    std::optional<WindowSystem::WindowId> previousWindow;
    std::set<std::int64_t> meetingWindows;
    std::set<std::int64_t> noteWindowMeetings; // meetings that an open note window belongs to
    std::map<std::int64_t, std::u16string> notes; // open note windows: note id and body text
    std::map<std::int64_t, std::u16string> meetingTexts; // open meeting-notes editors
    std::set<std::int64_t> dictatingNotes;
    std::vector<UnsavedNotes::Note> refused;
    std::vector<UserWrite::MeetingNotes> refusedMeetings;
    std::function<void()> onCloseAll;
    std::vector<std::string> calls;

private:
    bool finishPanel(std::optional<std::string> note)
    {
        if (!m_panel)
            return false;
        const NoteFinished finished = std::exchange(m_panel, nullptr);
        finished(std::move(note));
        return true;
    }

    std::optional<bool> toggleIn(std::u16string& text, bool dictating, std::int32_t line,
                                 const std::u16string& todo, bool done)
    {
        if (dictating)
            return false;
        const auto changed = TodoToggle::apply(text, line, todo, done);
        if (!changed)
            return false;
        text = *changed;
        calls.push_back("saved after a toggle");
        return true;
    }

    NoteFinished m_panel;
};

} // namespace quillmere::test
