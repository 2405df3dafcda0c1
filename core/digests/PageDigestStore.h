#pragma once

#include "core/digests/DigestVersions.h"
#include "core/digests/PageDigest.h"

#include <memory>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `page_digests`: the versions of each clip's digest.
class PageDigestStore : public DigestVersions<PageDigest> {
public:
    explicit PageDigestStore(std::shared_ptr<AppDatabase> db);
};

} // namespace quillmere
