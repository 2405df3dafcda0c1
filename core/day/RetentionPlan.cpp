#include "core/day/RetentionPlan.h"

#include "core/day/ForEachRegularFile.h"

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
