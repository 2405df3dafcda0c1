#pragma once

#include "core/base/Time.h"
#include "core/day/DayMeeting.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/MeetingDigest.h"

#include <optional>
#include <string>

namespace quillmere {

// The state of a meeting's digest as the overview shows it, derived from the meeting, its latest
// stored digest, the fingerprint of its input now and the digest service's activity for it.
struct MeetingDigestState {
    enum class Kind { failed, inProgress, waiting, queued, generating, ready, stale, none };

    Kind kind = Kind::none;
    std::string message{}; // the failure text of `failed`

    // First rule that applies: an open meeting is in progress; an activity shows as itself; without a
    // digest the meeting waits until ten minutes past its end or while a window for its notes is open,
    // and has none after; a digest is ready when its fingerprint is the current one, else stale.
    static MeetingDigestState derive(const DayMeeting& meeting, Instant now, bool windowOpen,
                                     const std::optional<MeetingDigest>& latest,
                                     const std::optional<std::string>& currentFingerprint,
                                     const std::optional<DigestActivity>& activity);

    // False while the meeting runs and while its digest is queued or being written.
    bool allowsGenerate() const;

    friend bool operator==(const MeetingDigestState&, const MeetingDigestState&) = default;
};

} // namespace quillmere
