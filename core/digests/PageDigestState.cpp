#include "core/digests/PageDigestState.h"

#include "core/digests/PageDigestInput.h"

namespace quillmere {

PageDigestState PageDigestState::derive(const Clip& clip, const std::optional<PageDigest>& latest,
                                        const std::optional<DigestActivity>& activity, const TimeZone& calendar)
{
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
        return {Kind::none};
    return {latest->fingerprint == PageDigestInput(clip, calendar).fingerprint() ? Kind::ready : Kind::stale};
}

bool PageDigestState::allowsGenerate() const
{
    return kind != Kind::queued && kind != Kind::generating;
}

} // namespace quillmere
