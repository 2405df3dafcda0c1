#include "core/storage/RetentionPlan.h"

#include "core/storage/ForEachRegularFile.h"

namespace quillmere {

RetentionPlan::Summary RetentionPlan::summary() const
{
    Summary summary;
    for (const Candidate& candidate : candidates)
        forEachRegularFile(candidate.path, [&](const std::filesystem::path&, std::int64_t bytes) {
            ++summary.files;
            summary.bytes += bytes;
        });
    return summary;
}

} // namespace quillmere
