#pragma once

#include "app/notes/NoteRecords.h"
#include "app/notes/NoteSession.h"
#include "core/day/DayMeeting.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quillmere {

class NoteWindow;

// Every open note window. The app model makes one when its services start and opens all note windows
// through it: a new note, or a stored one by id. Main thread only.
class NoteWindows final : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        // After every save that reached the store, failed or not.
        std::function<void()> didSave;
        // After a window closed and left the registry.
        std::function<void(NoteWindow&)> didClose;
        // The meeting a note created at that time belongs to; none when there is none or the lookup failed.
        std::function<std::optional<DayMeeting>(Instant)> meeting;
        // The stored note as writes made elsewhere and still on their way leave it, none once they
        // delete it; without it a window opens on the note as stored.
        std::function<std::optional<WrittenNote>(WrittenNote)> withPendingWrites;
        // Whether such a write may still change the stored note: the window's saves wait for it.
        NoteSession::WritesPending writesPending;
    };

    NoteWindows(std::unique_ptr<NoteRecords> records, Callbacks callbacks,
                NoteSession::Clock clock = NoteWindows::systemClock, QObject* parent = nullptr);
    ~NoteWindows() override;

    static Instant systemClock();

    // Opens an empty note, the caret in the body with `focusBody`, else in the title; placed 24 px right
    // of and below the last visible note window, else centred.
    NoteWindow* openNew(bool focusBody);
    // Raises the note's open window, or opens one for the stored note as the writes on their way leave
    // it; a failed read is logged, a missing note, or one they delete, opens nothing.
    void open(std::int64_t noteId);
    NoteWindow* window(std::int64_t noteId) const;
    // The note is about to be deleted: its window closes without saving.
    void discard(std::int64_t noteId);
    // The meetings the open windows' notes belong to.
    std::set<std::int64_t> openMeetingIds() const;
    // In the order they were opened.
    const std::vector<NoteWindow*>& windows() const { return m_windows; }
    // Closes every window, each saving as it closes. False when a window could not store its text and
    // stays open (its status says so).
    bool closeAll();
    // Saves every window now; false when any save failed.
    bool flushAll();

Q_SIGNALS:
    // A window was made, before it is shown.
    void windowOpened(NoteWindow* window);

private:
    NoteWindow* makeWindow(const std::optional<WrittenNote>& note);
    void cascade(NoteWindow& window);
    void windowClosed(NoteWindow* window);

    std::unique_ptr<NoteRecords> m_records;
    Callbacks m_callbacks;
    NoteSession::Clock m_clock;
    std::vector<NoteWindow*> m_windows;
};

} // namespace quillmere
