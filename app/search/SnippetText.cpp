#include "app/search/SnippetText.h"

#include "core/search/Snippet.h"

namespace quillmere::SnippetText {

QString html(const std::string& text, const std::vector<std::string>& terms, const QColor& emphasis)
{
    const Snippet snippet = Snippet::make(text, terms, Snippet::length);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const HighlightRange& range : snippet.highlights)
        ranges.emplace_back(range.start, range.end);
    return highlighted(QString::fromStdString(snippet.text), ranges, emphasis);
}

QString highlighted(const QString& text, const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                    const QColor& emphasis)
{
    const auto length = static_cast<std::size_t>(text.size());
    const auto piece = [&text](std::size_t from, std::size_t to) {
        return text.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from)).toHtmlEscaped();
    };
    QString html;
    std::size_t from = 0;
    for (const auto& [start, end] : ranges) {
        if (start < from || end <= start || end > length)
            continue;
        html += piece(from, start);
        html += QString("<b style=\"color: %1\">").arg(emphasis.name()) + piece(start, end) + "</b>";
        from = end;
    }
    html += piece(from, length);
    return html;
}

} // namespace quillmere::SnippetText
