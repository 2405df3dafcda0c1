#pragma once

#include "core/search/SearchHit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere {

// The model's answer to a question, with the hits that were sent as its numbered sources.
struct SearchAnswer {
    std::string text;             // Markdown with citation markers
    std::string model;            // the name the reply reports, else the configured one
    std::int64_t durationMs = 0;  // of the model call
    std::vector<SearchHit> sources; // citation n names sources[n - 1]

    // The text with its valid citation markers turned into citation links.
    std::string markdown() const;

    friend bool operator==(const SearchAnswer&, const SearchAnswer&) = default;
};

} // namespace quillmere
