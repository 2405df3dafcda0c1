#pragma once

#include "core/base/AppClock.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/tracking/Meeting.h"
#include "core/tracking/MeetingDetector.h"
#include "core/tracking/MeetingStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Records Teams calls as rows of `meetings` from once-a-second microphone samples: a row is inserted
// when a call starts, kept alive by a heartbeat every 30 s so a crash loses little, and ended when the
// call ends. While a call runs the Teams window titles are read every 5 s to name it, and a different
// meeting title shown in two reads in a row during one continuous call splits it into two meetings.
// A main-thread object: operations, title reads, database writes and handler calls all happen on the
// caller's thread. No operation fails: store errors go to the system log and recording goes on; a
// meeting whose row the store refuses is tried again at every sample while its call goes on, and its
// end goes to `writeEnd` when there is one.
class MeetingTracker {
public:
    // An empty handler is not called.
    struct Handlers {
        std::function<void(const Meeting& meeting)> started;
        std::function<void(std::int64_t id, Instant at)> ended;
        // A meeting title found in the Teams windows, for the meeting of that id and start; the tracker
        // never writes it into the row.
        std::function<void(std::int64_t id, Instant startedAt, const std::string& title)> titled;
        // Writes the end of the meeting of that id and start where it lands whatever the database is
        // doing; without it the tracker writes the end itself, and a refused end is logged.
        std::function<void(std::int64_t id, Instant startedAt, Instant at)> writeEnd;
    };
    // The titles of the Teams windows, read on the main thread.
    using TitleSource = std::function<std::vector<std::string>()>;

    static constexpr Seconds heartbeatInterval{30.0};
    static constexpr Seconds titleRetryInterval{5.0};

    // `clock` outlives the tracker. `calendar` dates the default titles and is stored with each
    // meeting. Writes nothing.
    MeetingTracker(MeetingStore store, const AppClock& clock, TimeZone calendar, TitleSource titleSource);

    void setHandlers(Handlers handlers);
    // Ends the meetings an earlier process left open at their last heartbeat; once, at start.
    void recoverFromCrash();
    // One microphone sample, taken now; ignored while paused.
    void sample(bool micOn);
    // A pause ends a running meeting (at the start of a current silence, else now); either change
    // starts detection afresh, so a call still running after a pause is a new meeting.
    void setPaused(bool paused);
    // Ends a running meeting; at termination.
    void quit();

    std::optional<std::int64_t> currentMeetingId() const { return m_currentMeetingId; }
    bool isPaused() const { return m_isPaused; }

    // "Teams meeting 09:05": the title a meeting starting at `at` gets, in the calendar's local time.
    // The application writes a found title only over this one, so a title the user typed stays.
    static std::string defaultTitle(Instant at, const TimeZone& calendar);

private:
    struct Candidate {
        std::string title;
        Instant firstSeen;
        int reads = 0;
    };
    struct MicGap {
        Instant closed;
        Instant reopened;
    };
    // A started call whose row the store has refused so far.
    struct UnrecordedStart {
        Instant start;
        std::optional<std::string> title;
    };

    void trackMicGap(bool micOn, Instant at);
    void handle(const MeetingDetector::Event& event, const std::optional<std::string>& title);
    void record(Instant start, const std::optional<std::string>& title);
    void refreshTitle(std::int64_t id, Instant at);
    void acceptTitle(const std::string& title, std::int64_t id, Instant at);
    void switchTitle(const std::string& title, Instant firstSeen);

    MeetingStore m_store;
    const AppClock& m_clock;
    const TimeZone m_calendar;
    const TitleSource m_titleSource;
    Handlers m_handlers;
    MeetingDetector m_detector{MeetingDetector::defaultStartDelay, MeetingDetector::defaultEndDelay};
    bool m_isPaused = false;

    std::optional<std::int64_t> m_currentMeetingId;
    Instant m_currentStart{}; // of the current meeting, as its row holds it
    std::optional<UnrecordedStart> m_unrecorded; // only while no meeting is current
    std::optional<Instant> m_lastHeartbeat;
    std::optional<Instant> m_lastTitleRead; // absent while no meeting runs
    std::optional<std::string> m_foundTitle;
    std::optional<Instant> m_lastFoundTitleSeen; // last seen among the window titles, or accepted
    std::optional<Candidate> m_candidate;        // another meeting title, shown while the found one is not

    std::optional<bool> m_lastMicOn; // the previous sample; absent after a pause change
    std::optional<Instant> m_micClosedAt;
    std::optional<MicGap> m_lastMicGap; // the latest complete silence
};

} // namespace quillmere
