#include "core/base/UrlHost.h"

#include "core/base/Text.h"

#include <unicode/bytestream.h>
#include <unicode/idna.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include <arpa/inet.h>

namespace quillmere {

namespace {

const icu::IDNA* uts46()
{
    static const std::unique_ptr<icu::IDNA> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::IDNA> idna(icu::IDNA::createUTS46Instance(
            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE, status));
        return U_SUCCESS(status) ? std::move(idna) : nullptr;
    }();
    return instance.get();
}

std::string lowercased(std::string_view text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

enum class IdnaForm { ascii, unicode };

// The UTS #46 form of a host. A host with errors (an invalid "xn--" label, a disallowed character)
// still gets the processed text, with U+FFFD in place of what was wrong: the same host always gives
// the same text, which is all a comparison needs.
std::string idnaForm(std::string_view host, IdnaForm form, bool* hadErrors = nullptr)
{
    const icu::IDNA* idna = uts46();
    const std::string repaired = Text::repairedUtf8(host);
    if (!idna) {
        if (hadErrors)
            *hadErrors = true;
        return lowercased(repaired);
    }
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    icu::IDNAInfo info;
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece piece(repaired.data(), static_cast<int32_t>(repaired.size()));
    if (form == IdnaForm::ascii)
        idna->nameToASCII_UTF8(piece, sink, info, status);
    else
        idna->nameToUnicodeUTF8(piece, sink, info, status);
    if (hadErrors)
        *hadErrors = U_FAILURE(status) || info.hasErrors();
    return U_SUCCESS(status) ? out : lowercased(repaired);
}

void dropTrailingDots(std::string& host)
{
    while (!host.empty() && host.back() == '.')
        host.pop_back();
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

// A source view or a blob carries the URL of the page it belongs to after its own scheme.
std::string_view innerUrl(std::string_view url)
{
    for (;;) {
        if (startsWithIgnoringCase(url, "view-source:"))
            url.remove_prefix(std::string_view("view-source:").size());
        else if (startsWithIgnoringCase(url, "blob:"))
            url.remove_prefix(std::string_view("blob:").size());
        else
            return url;
    }
}

// The "scheme://authority" start of a URL, with bytes beyond ASCII percent-encoded: the host lives
// there, and the rest may hold characters browsers write but a strict parser refuses (braces or a bar
// in a query). Nothing when the URL has no authority.
std::optional<std::string> authorityHead(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon + 1, 2) != "//")
        return std::nullopt;
    const std::string_view head = url.substr(0, url.find_first_of("/?#", colon + 3));
    std::string out;
    out.reserve(head.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

std::string_view textOf(const UriTextRangeA& range)
{
    if (!range.first || !range.afterLast)
        return {};
    return {range.first, static_cast<std::size_t>(range.afterLast - range.first)};
}

bool isPort(std::string_view digits)
{
    return digits.size() <= 5 && (digits.empty() || std::stoul(std::string(digits)) <= 65535);
}

// A host name carries no delimiter of the URL, no quoting or shell-like character and no control
// once its escapes are decoded.
bool isHostName(std::string_view host)
{
    constexpr std::string_view refused = " /:#?!@{}[]\\$'\"^`*<>=;,+&()%";
    return !host.empty() && std::none_of(host.begin(), host.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || refused.find(c) != std::string_view::npos;
    });
}

} // namespace

std::optional<std::string> urlHost(const std::string& url)
{
    const std::optional<std::string> head = authorityHead(url);
    if (!head)
        return std::nullopt;
    UriUriA uri;
    const char* errorAt = nullptr;
    if (uriParseSingleUriA(&uri, head->c_str(), &errorAt) != URI_SUCCESS)
        return std::nullopt;
    const std::unique_ptr<UriUriA, decltype(&uriFreeUriMembersA)> freed(&uri, &uriFreeUriMembersA);
    const std::string_view host = textOf(uri.hostText);
    if (!uri.scheme.first || host.empty() || !isPort(textOf(uri.portText)))
        return std::nullopt;
    if (uri.hostData.ipFuture.first)
        return std::nullopt;
    if (uri.hostData.ip6) {
        // An IPv6 address in its shortest form, in brackets as the URL writes it.
        char text[INET6_ADDRSTRLEN];
        if (!inet_ntop(AF_INET6, uri.hostData.ip6->data, text, sizeof text))
            return std::nullopt;
        std::string bracketed = "[";
        bracketed += text;
        bracketed += ']';
        return bracketed;
    }
    std::string decoded(host);
    decoded.resize(static_cast<std::size_t>(uriUnescapeInPlaceA(decoded.data()) - decoded.data()));
    if (!isHostName(decoded))
        return std::nullopt;
    return decoded;
}

std::optional<std::string> comparableHost(std::string_view host)
{
    std::string out = idnaForm(host, IdnaForm::ascii);
    dropTrailingDots(out);
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<std::string> pageHost(std::string_view url)
{
    const auto host = urlHost(std::string(innerUrl(url)));
    if (!host)
        return std::nullopt;
    return comparableHost(*host);
}

std::optional<std::string> typedDomainHost(std::string_view text)
{
    const std::string typed = Text::trimmed(text);
    std::string_view rest = innerUrl(typed);
    // A scheme counts only before any path, query or fragment ("bank.example/?next=https://x" has none).
    std::string scheme = "https://";
    const std::size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string_view::npos && rest.substr(0, schemeEnd).find_first_of("/?#") == std::string_view::npos) {
        scheme = std::string(rest.substr(0, schemeEnd + 3));
        rest.remove_prefix(schemeEnd + 3);
    } else if (rest.starts_with("//")) {
        rest.remove_prefix(2);
    }
    while (rest.starts_with("*.") || rest.starts_with('.'))
        rest.remove_prefix(rest.front() == '*' ? 2 : 1);
    std::optional<std::string> host = urlHost(scheme + std::string(rest));
    if (!host)
        return std::nullopt;
    dropTrailingDots(*host);
    if (host->empty())
        return std::nullopt;
    bool hadErrors = false;
    std::string shown = idnaForm(*host, IdnaForm::unicode, &hadErrors);
    // The Unicode form of a faulty host may carry U+FFFD; keep the user's letters instead.
    if (hadErrors)
        shown = lowercased(*host);
    // An ideographic full stop at the end becomes a dot only now.
    dropTrailingDots(shown);
    if (shown.empty())
        return std::nullopt;
    return shown;
}

} // namespace quillmere
