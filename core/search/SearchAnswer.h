#pragma once

#include "core/search/SearchHit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The model's answer to a question, with the hits that were sent as its numbered sources.
struct SearchAnswer {
    std::string text;               // Markdown with citation markers
    std::string model;              // the name the reply reports, else the configured one
    std::int64_t durationMs = 0;    // of the model call
    std::vector<SearchHit> sources; // citation n names sources[n - 1]

    // The text with its valid citation markers turned into citation links.
    std::string markdown() const;
    // The source a citation link opens; none for a link that is no citation or names no source.
    std::optional<SearchHit> citedSource(std::string_view url) const;

    friend bool operator==(const SearchAnswer&, const SearchAnswer&) = default;
};

} // namespace quillmere
