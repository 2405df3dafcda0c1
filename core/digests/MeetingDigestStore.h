#pragma once

#include "core/digests/DigestVersions.h"
#include "core/digests/MeetingDigest.h"

#include <memory>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `meeting_digests`: the versions of each meeting's digest.
class MeetingDigestStore : public DigestVersions<MeetingDigest> {
public:
    explicit MeetingDigestStore(std::shared_ptr<AppDatabase> db);
};

} // namespace quillmere
