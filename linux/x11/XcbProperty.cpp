#include "linux/x11/XcbProperty.h"

#include "core/base/Text.h"
#include "linux/x11/XcbReply.h"

#include <cstring>

namespace quillmere {

namespace {

std::string decodedText(std::string_view bytes)
{
    std::string text(bytes.substr(0, bytes.find('\0')));
    if (Text::isValidUtf8(text))
        return text;
    std::string latin1;
    for (unsigned char c : text) {
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return latin1;
}

} // namespace

xcb_get_property_cookie_t XcbProperty::request(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                               xcb_atom_t type, std::uint32_t maxBytes)
{
    return xcb_get_property(connection, 0, window, property, type, 0, (maxBytes + 3) / 4);
}

std::optional<XcbProperty> XcbProperty::take(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error));
    std::free(error);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    XcbProperty value;
    value.type = reply->type;
    value.format = reply->format;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    if (length > 0)
        value.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    return value;
}

std::vector<std::uint32_t> XcbProperty::words() const
{
    if (format != 32)
        return {};
    std::vector<std::uint32_t> out(bytes.size() / 4);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

std::optional<std::uint32_t> XcbProperty::word() const
{
    const auto all = words();
    return all.empty() ? std::nullopt : std::optional(all.front());
}

std::string XcbProperty::text() const
{
    return format == 8 ? decodedText(bytes) : std::string();
}

std::vector<std::string> XcbProperty::texts() const
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        out.push_back(decodedText(std::string_view(bytes).substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

} // namespace quillmere
