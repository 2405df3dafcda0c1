#pragma once

#include "core/base/TimeZone.h"
#include "core/llm/PromptTemplate.h"
#include "core/notes/Clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// What of a clipped page goes into its digest prompt, and the fingerprint that tells whether a stored
// digest still describes the page's title, address and content. A plain value.
struct PageDigestInput {
    // The title's words (split at Unicode white space) joined by single blanks.
    std::string title;
    // The clip's address as stored, fragment included.
    std::string url;
    // "Tue 3 Jun 2025 09:14", with ", updated 11:02" (or ", updated Tue 3 Jun 00:20" on another date)
    // when the page was clipped again.
    std::string time;
    // The clip's Markdown, unchanged.
    std::string content;

    PageDigestInput(const Clip& clip, const TimeZone& calendar);

    // "title" (label "Title"), "url" ("URL"), "time" ("Clipped") and "content" ("Content").
    std::vector<PromptTemplate::Value> values() const;
    // The template with each placeholder replaced and each value it lacks appended.
    std::string render(std::string_view templateText) const;
    // The SHA-256 of title, url and content joined by U+001F, as 64 lower-case hexadecimal digits;
    // the clipping time takes no part, so clipping an unchanged page again keeps its digest current.
    std::string fingerprint() const;

    friend bool operator==(const PageDigestInput&, const PageDigestInput&) = default;
};

} // namespace quillmere
