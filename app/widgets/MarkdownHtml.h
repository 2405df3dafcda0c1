#pragma once

#include <string>
#include <string_view>

// Markdown from any source (model replies, notes, clipped pages) as HTML for the Markdown view.
namespace quillmere::MarkdownHtml {

// GitHub-flavoured Markdown (tables, task lists, strikethrough, autolinks) as HTML in the subset a
// QTextDocument reads. Raw HTML is dropped, an image is shown as its alt text, and a link stays a link
// only when it leads to an http, https, mailto or "quillmere-cite:" address; any other link is plain text.
// Text that is no UTF-8 comes out with replacement characters.
// With `kept` line breaks every line of a paragraph stays a line of its own, as typed in a note.
enum class LineBreaks { joined, kept };
std::string render(std::string_view markdown, LineBreaks lineBreaks = LineBreaks::joined);

} // namespace quillmere::MarkdownHtml
