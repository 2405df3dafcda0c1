#include "core/digests/PageDigestStore.h"

#include <utility>

namespace quillmere {

PageDigestStore::PageDigestStore(std::shared_ptr<AppDatabase> db)
    : DigestVersions(std::move(db), "page_digests", "clip_id", &PageDigest::clipId)
{
}

} // namespace quillmere
