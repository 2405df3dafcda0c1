#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "app/shell/SerialQueue.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/day/DayQuery.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/MeetingOwnership.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/MeetingTracker.h"
#include "core/tracking/PresenceMonitor.h"

namespace quillmere {

namespace {

// A meeting's digest as it stands under the current settings; none, and a log line, when it cannot be read.
std::optional<MeetingDigestService::Inspection> inspectDigest(MeetingDigestService& service, const SettingsStore& store,
                                                              std::int64_t meetingId)
{
    const auto settings = store.snapshot();
    try {
        return service.inspect(meetingId, settings->privateMatcher(), Seconds(double(settings->idleThresholdSeconds)));
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: reading meeting digest failed: ") + error.what());
        return std::nullopt;
    }
}

// What the start does for one of today's ended meetings.
struct FollowUp {
    std::int64_t meetingId = 0;
    Instant graceEnd;
    bool inGracePeriod = false;
    bool needsDigest = false;
};

} // namespace

std::optional<std::int64_t> AppModel::meetingForNewNote() const
{
    if (m_currentMeetingId)
        return m_currentMeetingId;
    if (!m_database)
        return std::nullopt;
    try {
        const AppClock& clock = m_platform.clock();
        if (const auto meeting = MeetingOwnership::meetingOfNoteCreatedAt(DayQuery(m_database, clock), clock.now()))
            return meeting->id;
    } catch (const std::exception&) {
        // A failed look-up counts as no meeting.
    }
    return std::nullopt;
}

void AppModel::meetingDigestStateChanged(std::int64_t meetingId, const std::optional<DigestActivity>& activity)
{
    if (activity)
        m_digestActivities[meetingId] = *activity;
    else
        m_digestActivities.erase(meetingId);
    bumpDataVersion();
}

void AppModel::micSampled(bool micOn)
{
    if (m_micOn != micOn) {
        Log::line(std::string("Quillmere: Teams microphone ") + (micOn ? "on" : "off"));
        m_micOn = micOn;
    }
    if (m_meetingTracker)
        m_meetingTracker->sample(micOn);
}

void AppModel::meetingStarted(std::int64_t id, Instant at)
{
    assign(m_currentMeetingId, std::optional<std::int64_t>(id));
    if (m_presence)
        m_presence->setInMeeting(true, at);
    if (m_noteWindows)
        m_noteWindows->openMeetingNotes(id, false);
    bumpDataVersion();
}

void AppModel::meetingEnded(std::int64_t id, Instant at)
{
    // Whatever meeting it held: the tracker runs one meeting at a time.
    assign(m_currentMeetingId, std::optional<std::int64_t>());
    if (m_presence)
        m_presence->setInMeeting(false, at);
    if (m_displayGone)
        return;
    startGracePeriod(id, at + meetingGracePeriod);
    if (m_noteWindows)
        m_noteWindows->refreshMeetingNotes(id);
    bumpDataVersion();
}

void AppModel::resumeMeetingFollowUps()
{
    if (!m_database)
        return;
    // Today's meetings and their digests are read in the background (an inspection hashes each meeting's
    // notes and log); the follow-ups start once the answer is back on the main thread.
    const DayRange day = today();
    MeetingDigestService* digests = m_digestService.get();
    SettingsStore* settings = m_settingsStore.get();
    const AppClock& clock = m_platform.clock();
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    background().post([database = m_database, range = InstantRange{day.start(), day.end()}, digests, settings, &clock,
                       &loop, self] {
        const Instant now = clock.now();
        std::vector<Meeting> meetings;
        try {
            meetings = MeetingStore(database).overlapping(range, now);
        } catch (const std::exception& error) {
            Log::line(std::string("Quillmere: loading today's meetings failed: ") + error.what());
            return;
        }
        std::vector<FollowUp> followUps;
        for (const Meeting& meeting : meetings) {
            if (!meeting.endedAt)
                continue;
            FollowUp followUp{.meetingId = meeting.id, .graceEnd = *meeting.endedAt + meetingGracePeriod};
            followUp.inGracePeriod = now < followUp.graceEnd;
            if (!followUp.inGracePeriod && digests) {
                const auto inspection = inspectDigest(*digests, *settings, meeting.id);
                // A stale digest is not renewed at start: only a missing one is made.
                followUp.needsDigest = inspection && !inspection->latest;
            }
            followUps.push_back(followUp);
        }
        loop.post([self, followUps] {
            if (!self)
                return;
            for (const FollowUp& followUp : followUps) {
                if (followUp.inGracePeriod)
                    self->startGracePeriod(followUp.meetingId, followUp.graceEnd);
                else if (followUp.needsDigest && !self->meetingNotesOpen(followUp.meetingId))
                    self->queueMeetingDigest(followUp.meetingId);
            }
        });
    });
}

void AppModel::startGracePeriod(std::int64_t meetingId, Instant until)
{
    const Seconds delay = std::max(Seconds(0.0), Seconds(until - m_platform.clock().now()));
    m_graceTasks[meetingId] = m_platform.mainLoop().once(delay, [this, meetingId] { gracePeriodEnded(meetingId); });
}

void AppModel::gracePeriodEnded(std::int64_t meetingId)
{
    m_graceTasks.erase(meetingId);
    if (m_noteWindows)
        m_noteWindows->refreshMeetingNotes(meetingId);
    bumpDataVersion();
    // Notes still open: their closing queues the digest.
    if (!meetingNotesOpen(meetingId))
        queueMeetingDigestIfStale(meetingId);
}

std::vector<std::int64_t> AppModel::meetingsInGracePeriod() const
{
    std::vector<std::int64_t> ids;
    for (const auto& [id, task] : m_graceTasks)
        ids.push_back(id);
    return ids;
}

void AppModel::queueMeetingDigestIfStale(std::int64_t meetingId)
{
    if (!m_digestService)
        return;
    const auto inspection = inspectDigest(*m_digestService, *m_settingsStore, meetingId);
    if (!inspection || inspection->meeting.isOpen || inspection->isCurrent())
        return;
    queueMeetingDigest(meetingId);
}

void AppModel::queueMeetingDigest(std::int64_t meetingId)
{
    QPointer<AppModel> self(this);
    m_platform.mainLoop().post([self, meetingId] {
        if (self && self->m_digestService && !self->settingsUnreadable())
            self->m_digestService->enqueue(meetingId);
    });
}

void AppModel::meetingTitled(std::int64_t id, Instant startedAt, const std::string& title)
{
    if (!m_database || !m_userWrites)
        return;
    // A title the person typed stays: the found one replaces only the default.
    const std::string ifCurrent = MeetingTracker::defaultTitle(startedAt, TimeZone::current());
    if (m_noteWindows && m_noteWindows->updateMeetingTitle(id, title, ifCurrent))
        return;
    // Shown at once in a notes window opened before it lands, which saves nothing over it meanwhile.
    writeShown(UserWrite{UserWrite::MeetingTitle{id, startedAt, title, ifCurrent}});
}

bool AppModel::meetingNotesOpen(std::int64_t meetingId) const
{
    return m_noteWindows && m_noteWindows->meetingNotesOpen(meetingId);
}

std::optional<NoteWindowing::DigestInfo> AppModel::meetingDigestInfo(std::int64_t meetingId) const
{
    if (!m_digestService)
        return std::nullopt;
    const auto inspection = inspectDigest(*m_digestService, *m_settingsStore, meetingId);
    if (!inspection)
        return std::nullopt;
    const auto activity = m_digestActivities.find(meetingId);
    return NoteWindowing::DigestInfo{
        inspection->meeting,
        MeetingDigestState::derive(inspection->meeting, m_platform.clock().now(), meetingNotesOpen(meetingId),
                                   inspection->latest, inspection->input.fingerprint(),
                                   activity == m_digestActivities.end() ? std::nullopt
                                                                        : std::optional<DigestActivity>(activity->second)),
        inspection->latest};
}

void AppModel::digestAfterNotesClosed(std::int64_t meetingId)
{
    if (meetingNotesOpen(meetingId) || !m_digestService)
        return;
    const auto inspection = inspectDigest(*m_digestService, *m_settingsStore, meetingId);
    if (!inspection || inspection->meeting.isOpen)
        return;
    // Before the end of the grace period its own job queues the digest.
    if (m_platform.clock().now() >= inspection->meeting.end + meetingGracePeriod)
        queueMeetingDigestIfStale(meetingId);
}

} // namespace quillmere
