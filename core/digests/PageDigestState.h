#pragma once

#include "core/base/TimeZone.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/PageDigest.h"
#include "core/notes/Clip.h"

#include <optional>
#include <string>

namespace quillmere {

// The state of a clip's digest as the clip list shows it, derived from the clip, its latest stored
// digest and the digest service's activity for it.
struct PageDigestState {
    enum class Kind { failed, queued, generating, ready, stale, none };

    Kind kind = Kind::none;
    std::string message{}; // the failure text of `failed`

    // An activity shows as itself; else no digest is `none`, a digest made from the clip's present
    // title, address and content `ready`, any other `stale`.
    static PageDigestState derive(const Clip& clip, const std::optional<PageDigest>& latest,
                                  const std::optional<DigestActivity>& activity, const TimeZone& calendar);

    // False while the digest is queued or being written.
    bool allowsGenerate() const;

    friend bool operator==(const PageDigestState&, const PageDigestState&) = default;
};

} // namespace quillmere
