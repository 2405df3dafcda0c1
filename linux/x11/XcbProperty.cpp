#include "linux/x11/XcbProperty.h"

#include "linux/x11/XcbReply.h"

#include <cstring>

namespace quillmere {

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

std::vector<std::string> XcbProperty::texts() const
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        out.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace quillmere
