#include "core/digests/MeetingDigestState.h"

#include "core/digests/MeetingOwnership.h"

namespace quillmere {

MeetingDigestState MeetingDigestState::derive(const DayMeeting& meeting, Instant now, bool windowOpen,
                                              const std::optional<MeetingDigest>& latest,
                                              const std::optional<std::string>& currentFingerprint,
                                              const std::optional<DigestActivity>& activity)
{
    if (meeting.isOpen)
        return {Kind::inProgress};
    if (activity) {
        switch (activity->kind) {
        case DigestActivity::Kind::queued:
            return {Kind::queued};
        case DigestActivity::Kind::generating:
            return {Kind::generating};
        case DigestActivity::Kind::failed:
            return {Kind::failed, activity->message};
        }
    }
    if (!latest)
        return {now < MeetingOwnership::graceEnd(meeting) || windowOpen ? Kind::waiting : Kind::none};
    return {currentFingerprint == latest->fingerprint ? Kind::ready : Kind::stale};
}

bool MeetingDigestState::allowsGenerate() const
{
    return kind != Kind::inProgress && kind != Kind::queued && kind != Kind::generating;
}

} // namespace quillmere
