#include "core/digests/MeetingDigestStore.h"

#include <utility>

namespace quillmere {

MeetingDigestStore::MeetingDigestStore(std::shared_ptr<AppDatabase> db)
    : DigestVersions(std::move(db), "meeting_digests", "meeting_id", &MeetingDigest::meetingId)
{
}

} // namespace quillmere
