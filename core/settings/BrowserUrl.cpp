#include "core/settings/BrowserUrl.h"

#include <algorithm>
#include <array>

namespace quillmere {

namespace {

constexpr std::string_view wrappers[] = {"view-source:", "blob:"};
// The schemes whose addresses always have a host, so that a browser reads past stray slashes to it.
constexpr std::array<std::string_view, 5> hostSchemes = {"http", "https", "ws", "wss", "ftp"};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSchemeCharacter(char c)
{
    return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return a == lower(b); });
}

// The length of the scheme at the start of the text, colon excluded; 0 when it begins with none.
// "host:8443" is a host and port an address bar shows without a scheme, not a scheme "host".
std::size_t schemeLength(std::string_view text)
{
    if (text.empty() || !isAlpha(text[0]))
        return 0;
    std::size_t end = 1;
    while (end < text.size() && isSchemeCharacter(text[end]))
        ++end;
    if (end == text.size() || text[end] != ':')
        return 0;
    std::size_t digits = end + 1;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    const bool port = digits > end + 1 && (digits == text.size() || std::string_view("/?#").find(text[digits]) != std::string_view::npos);
    return port ? 0 : end;
}

// Trimmed, without tabs and line breaks; copied once, as most addresses need nothing else.
std::string cleaned(std::string_view text)
{
    const auto isSpaceOrControl = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isSpaceOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpaceOrControl(text.back()))
        text.remove_suffix(1);
    std::string out(text);
    if (text.find_first_of("\t\n\r") != std::string_view::npos)
        std::erase_if(out, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return out;
}

} // namespace

std::string browserUrl(std::string_view text)
{
    // What a browser reports almost always: an http or https address with nothing to read otherwise.
    const bool plain = (startsWithIgnoringCase(text, "https://") || startsWithIgnoringCase(text, "http://"))
        && static_cast<unsigned char>(text.back()) > 0x20 && text.find_first_of("\\\t\n\r") == std::string_view::npos;
    if (plain)
        return std::string(text);
    std::string url = cleaned(text);
    std::size_t at = 0;
    for (bool peeled = true; peeled;) {
        peeled = false;
        for (const std::string_view wrapper : wrappers) {
            if (startsWithIgnoringCase(std::string_view(url).substr(at), wrapper)) {
                at += wrapper.size();
                peeled = true;
            }
        }
    }
    std::size_t scheme = schemeLength(std::string_view(url).substr(at));
    if (scheme == 0) {
        url.insert(at, "http:");
        scheme = std::string_view("http").size();
    }
    const std::string_view name = std::string_view(url).substr(at, scheme);
    const bool hasHost = std::any_of(hostSchemes.begin(), hostSchemes.end(), [&](std::string_view known) {
        return known.size() == name.size() && startsWithIgnoringCase(name, known);
    });
    if (!hasHost)
        return url;
    const std::size_t authority = at + scheme + 1;
    std::size_t slashes = authority;
    while (slashes < url.size() && (url[slashes] == '/' || url[slashes] == '\\'))
        ++slashes;
    url.replace(authority, slashes - authority, "//");
    const std::size_t query = std::min(url.find_first_of("?#", authority), url.size());
    std::replace(url.begin() + static_cast<std::ptrdiff_t>(authority), url.begin() + static_cast<std::ptrdiff_t>(query), '\\', '/');
    return url;
}

} // namespace quillmere
