#include "app/widgets/MarkdownHtml.h"

#include "core/search/Citations.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quillmere::MarkdownHtml {

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IteratorDeleter {
    void operator()(cmark_iter* iterator) const { cmark_iter_free(iterator); }
};
struct TextDeleter {
    void operator()(char* text) const { std::free(text); }
};

// Without CMARK_OPT_UNSAFE the renderer drops raw HTML and blanks javascript:, vbscript:, file: and
// most data: addresses; the links that are left are narrowed further below.
constexpr int baseOptions = CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8;

bool hasScheme(std::string_view url, std::string_view scheme)
{
    if (url.size() <= scheme.size() || url[scheme.size()] != ':')
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

bool keepsLink(const char* url)
{
    const std::string_view target = url ? url : "";
    for (const std::string_view scheme : {std::string_view("http"), std::string_view("https"),
                                          std::string_view("mailto"), Citations::scheme}) {
        if (hasScheme(target, scheme))
            return true;
    }
    return false;
}

// Puts a node's children where it stood and removes it: an image leaves its alt text, a link its text.
void unwrap(cmark_node* node)
{
    while (cmark_node* child = cmark_node_first_child(node))
        cmark_node_insert_before(node, child);
    cmark_node_free(node);
}

void narrowImagesAndLinks(cmark_node* document)
{
    std::vector<cmark_node*> dropped;
    const std::unique_ptr<cmark_iter, IteratorDeleter> iterator(cmark_iter_new(document));
    for (cmark_event_type event; (event = cmark_iter_next(iterator.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iterator.get());
        if (event != CMARK_EVENT_ENTER)
            continue;
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_IMAGE || (type == CMARK_NODE_LINK && !keepsLink(cmark_node_get_url(node))))
            dropped.push_back(node);
    }
    // Outer nodes come first, and unwrapping one moves its inner nodes without freeing them.
    for (cmark_node* node : dropped)
        unwrap(node);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// QTextDocument knows task boxes as list items of class "checked" and "unchecked", and strikethrough as
// <s>. Markup in the source text is escaped or dropped by now, so these tags come from the renderer only.
void shapeForTextDocument(std::string& html)
{
    replaceAll(html, "<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> ", "<li class=\"checked\">");
    replaceAll(html, "<li><input type=\"checkbox\" disabled=\"\" /> ", "<li class=\"unchecked\">");
    replaceAll(html, "<del>", "<s>");
    replaceAll(html, "</del>", "</s>");
}

} // namespace

std::string render(std::string_view markdown, LineBreaks lineBreaks)
{
    const int options = lineBreaks == LineBreaks::kept ? baseOptions | CMARK_OPT_HARDBREAKS : baseOptions;
    // The registry of extensions is global and filled once, whichever thread renders first.
    static const bool registered = (cmark_gfm_core_extensions_ensure_registered(), true);
    (void)registered;
    const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(options));
    for (const char* name : {"table", "tasklist", "strikethrough", "autolink"})
        cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    const std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    narrowImagesAndLinks(document.get());
    const std::unique_ptr<char, TextDeleter> rendered(
        cmark_render_html(document.get(), options, cmark_parser_get_syntax_extensions(parser.get())));
    std::string html(rendered.get());
    shapeForTextDocument(html);
    return html;
}

} // namespace quillmere::MarkdownHtml
