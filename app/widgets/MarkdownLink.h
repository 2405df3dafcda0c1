#pragma once

#include <QUrl>

#include <cstdint>
#include <optional>

namespace quillmere {

// Where a link clicked in the Markdown view goes: to the desktop, to the owner's citation handler, or
// nowhere. The view never follows a link itself.
struct MarkdownLink {
    enum class Target { nowhere, desktop, citation };

    Target target = Target::nowhere;
    // The number a citation link names, unchecked (the owner compares it with its sources).
    std::int64_t citation = 0;

    // http, https and mailto go to the desktop; "quillmere-cite:<number>" to the citation handler;
    // everything else, relative addresses included, nowhere.
    static MarkdownLink of(const QUrl& url);

    bool operator==(const MarkdownLink&) const = default;
};

} // namespace quillmere
