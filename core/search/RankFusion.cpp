#include "core/search/RankFusion.h"

#include <algorithm>
#include <unordered_map>

namespace quillmere::RankFusion {

std::vector<std::int64_t> fuse(const std::vector<std::vector<std::int64_t>>& lists, double k)
{
    if (lists.empty())
        return {};
    if (lists.size() == 1)
        return lists.front();
    struct Scored {
        std::int64_t id;
        double score;
    };
    std::vector<Scored> scored; // in first-seen order
    std::unordered_map<std::int64_t, std::size_t> position;
    for (const auto& list : lists) {
        for (std::size_t rank = 1; rank <= list.size(); ++rank) {
            const std::int64_t id = list[rank - 1];
            const auto [at, isNew] = position.try_emplace(id, scored.size());
            if (isNew)
                scored.push_back({id, 0.0});
            scored[at->second].score += 1.0 / (k + static_cast<double>(rank));
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<std::int64_t> ids;
    ids.reserve(scored.size());
    for (const Scored& each : scored)
        ids.push_back(each.id);
    return ids;
}

} // namespace quillmere::RankFusion
