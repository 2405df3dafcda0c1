#pragma once

#include "core/day/RetentionCategory.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quillmere {

// What one retention pass of a category would delete.
struct RetentionPlan {
    struct Candidate {
        std::optional<std::int64_t> recordId{}; // the screenshots row of an image; none for a log folder
        std::filesystem::path path{};           // the image, or the log folder

        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    struct Summary {
        std::int64_t files = 0;
        std::int64_t bytes = 0; // allocated on disk

        friend bool operator==(const Summary&, const Summary&) = default;
    };

    RetentionCategory category = RetentionCategory::screenshots;
    std::vector<Candidate> candidates{}; // in planning order

    bool isEmpty() const { return candidates.empty(); }
    // The regular files the candidates hold now, and their size; what is already gone adds nothing.
    Summary summary() const;

    friend bool operator==(const RetentionPlan&, const RetentionPlan&) = default;
};

} // namespace quillmere
