#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillmere {

// The kind of a search document, stored as its text in search_docs.kind.
enum class SearchKind { screen, marked, note, voice, meeting, digest, summary, span, page, pageDigest };

inline constexpr std::array<SearchKind, 10> allSearchKinds{
    SearchKind::screen, SearchKind::marked, SearchKind::note,    SearchKind::voice, SearchKind::meeting,
    SearchKind::digest, SearchKind::summary, SearchKind::span, SearchKind::page,  SearchKind::pageDigest};

// The stored text ("page_digest" for pageDigest, else the case's name).
std::string_view searchKindText(SearchKind kind);
// The kind stored as that text; nothing for any other text.
std::optional<SearchKind> searchKindFromText(std::string_view text);
// The text shown to the user ("page digest" for pageDigest).
std::string_view searchKindLabel(SearchKind kind);

} // namespace quillmere
