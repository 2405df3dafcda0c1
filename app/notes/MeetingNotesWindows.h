#pragma once

#include "app/notes/MeetingNotesSession.h"
#include "app/notes/MeetingRecords.h"
#include "core/base/Time.h"
#include "core/day/DayMeeting.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestState.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class MeetingNotesWindow;

// The open meeting notes windows, at most one per meeting. The app model makes one when its services
// start (before the meeting tracker) and opens every meeting's notes through it. Main thread only.
class MeetingNotesWindows final : public QObject {
    Q_OBJECT

public:
    // What a window's status line needs to know of its meeting now.
    struct DigestInfo {
        DayMeeting meeting;
        MeetingDigestState state;
        std::optional<MeetingDigest> digest;
    };

    struct Callbacks {
        // After every save, and every title change without a window at its first try and when it lands.
        std::function<void()> didSave;
        // After a window closed and left the registry.
        std::function<void(std::int64_t meetingId)> didClose;
        // None when the meeting is unknown (or the app model is gone).
        std::function<std::optional<DigestInfo>(std::int64_t meetingId)> digestInfo;
        // The stored meeting as writes made elsewhere and still on their way leave its title and notes;
        // without it a window opens on the meeting as stored.
        std::function<Meeting(Meeting)> withPendingWrites;
        // Whether such a write may still change the meeting's title or notes: the window's saves wait for it.
        MeetingNotesSession::WritesPending writesPending;
    };

    MeetingNotesWindows(std::unique_ptr<MeetingRecords> records, Callbacks callbacks,
                        std::function<Instant()> clock = MeetingNotesWindows::systemClock, QObject* parent = nullptr);
    ~MeetingNotesWindows() override;

    static Instant systemClock();

    // The meeting's window, opened when needed on the meeting as the writes on their way leave it; none
    // when the meeting cannot be read (a failure is logged). With `activate` it becomes the active
    // window with the caret at the end of the notes; without, it only comes to the front with its title
    // field focused (a call has just started elsewhere), and the caret goes to the end of the notes when
    // the window is next made active.
    MeetingNotesWindow* open(std::int64_t meetingId, bool activate);
    MeetingNotesWindow* window(std::int64_t meetingId) const;
    // The open windows, by meeting id.
    std::vector<MeetingNotesWindow*> windows() const;
    // Brings the open window's status up to date with `digestInfo`.
    void refresh(std::int64_t meetingId);
    // A title found later replaces `ifCurrent` (the default title) in the open window, which saves it;
    // false without a window, and nothing is written then.
    bool updateTitle(std::int64_t meetingId, const QString& title, const QString& ifCurrent);
    // Closes every window, each saving as it closes; false when one could not store its text and stays open.
    bool closeAll();
    // Saves every window now; false when any save failed.
    bool flushAll();

Q_SIGNALS:
    // A window was made, before it is shown.
    void windowOpened(MeetingNotesWindow* window);

private:
    void windowClosed(std::int64_t meetingId);

    std::unique_ptr<MeetingRecords> m_records;
    Callbacks m_callbacks;
    std::function<Instant()> m_clock;
    std::map<std::int64_t, MeetingNotesWindow*> m_windows;
};

} // namespace quillmere
