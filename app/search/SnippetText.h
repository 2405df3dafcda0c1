#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The snippet of a hit's text as the result rows show it.
namespace quillmere::SnippetText {

// The excerpt of `text` around the first searched word, as rich text with the matching words in bold.
QString html(const std::string& text, const std::vector<std::string>& terms, const QColor& emphasis);
// Rich text of `text`: every part escaped, the UTF-16 ranges [start, end) in bold in `emphasis`. A range
// out of order, overlapping an earlier one, empty or beyond the text is left out.
QString highlighted(const QString& text, const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                    const QColor& emphasis);

} // namespace quillmere::SnippetText
