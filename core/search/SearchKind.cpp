#include "core/search/SearchKind.h"

namespace quillmere {

std::string_view searchKindText(SearchKind kind)
{
    switch (kind) {
    case SearchKind::screen: return "screen";
    case SearchKind::marked: return "marked";
    case SearchKind::note: return "note";
    case SearchKind::voice: return "voice";
    case SearchKind::meeting: return "meeting";
    case SearchKind::digest: return "digest";
    case SearchKind::summary: return "summary";
    case SearchKind::span: return "span";
    case SearchKind::page: return "page";
    case SearchKind::pageDigest: return "page_digest";
    }
    return {};
}

std::optional<SearchKind> searchKindFromText(std::string_view text)
{
    for (SearchKind kind : allSearchKinds)
        if (searchKindText(kind) == text)
            return kind;
    return std::nullopt;
}

std::string_view searchKindLabel(SearchKind kind)
{
    return kind == SearchKind::pageDigest ? "page digest" : searchKindText(kind);
}

} // namespace quillmere
