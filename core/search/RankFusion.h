#pragma once

#include <cstdint>
#include <vector>

// Reciprocal-rank fusion of ranked lists of document ids.
namespace quillmere::RankFusion {

// Each id scores 1 / (k + rank) in every list it stands in (rank 1 first); the result is every id once
// by falling score, equal scores in the order ids were first seen. One list comes back unchanged.
std::vector<std::int64_t> fuse(const std::vector<std::vector<std::int64_t>>& lists, double k);

} // namespace quillmere::RankFusion
