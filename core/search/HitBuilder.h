#pragma once

#include "core/search/SearchDoc.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchOptions.h"
#include "core/search/SpanStarts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Turns documents given newest first into hits, one document at a time: a span joins the span hit of
// the same window, day and page before it when the gap between them is at most the idle threshold and
// no other span started between them. A builder can take up a list where an earlier one stopped.
class HitBuilder {
public:
    explicit HitBuilder(const SearchOptions& options);
    // Goes on with `hits`, whose span hit at `lastSpanHit` took `lastSpan` last.
    HitBuilder(const SearchOptions& options, std::vector<SearchHit> hits, std::optional<SearchDoc> lastSpan,
               std::size_t lastSpanHit);

    // Adds the next older document; asks the database only whether another span started between two
    // spans that pass every other test.
    void add(const SearchDoc& doc, SpanStarts& starts);

    // True when the older span joins the newer one, whose hit's day is `newerDay`.
    static bool joins(const SearchDoc& older, const std::string& olderDay, const SearchDoc& newer,
                      const std::string& newerDay, const SearchOptions& options, SpanStarts& starts);

    const std::vector<SearchHit>& hits() const { return m_hits; }
    std::vector<SearchHit> takeHits() { return std::move(m_hits); }
    // The span document last added to a hit, and that hit's position: the one hit that may still grow.
    const std::optional<SearchDoc>& lastSpan() const { return m_lastSpan; }
    std::size_t lastSpanHit() const { return m_lastSpanHit; }

private:
    const SearchOptions& m_options;
    std::vector<SearchHit> m_hits;
    std::optional<SearchDoc> m_lastSpan;
    std::size_t m_lastSpanHit = 0;
};

} // namespace quillmere
