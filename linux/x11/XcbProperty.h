#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// A window property's value as read from the server.
struct XcbProperty {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0; // 8, 16 or 32 bits per item
    std::string bytes;

    // Sends the request; `type` ANY reads whatever type the client wrote. At most `maxBytes` are read.
    static xcb_get_property_cookie_t request(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t maxBytes = 4096);
    // None when the property is absent or the window is gone.
    static std::optional<XcbProperty> take(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);

    // The 32-bit items (CARDINAL, WINDOW, ATOM lists); empty for another format.
    std::vector<std::uint32_t> words() const;
    // The first 32-bit item.
    std::optional<std::uint32_t> word() const;
    // An 8-bit value as UTF-8 text, up to its first NUL; empty for another format. Titles come as
    // UTF8_STRING, as STRING (Latin-1 by the rules, though tools write UTF-8 bytes there) or as
    // COMPOUND_TEXT: bytes that are not UTF-8 are read as Latin-1.
    std::string text() const;
    // The texts of a list of NUL-separated texts (WM_CLASS), read as `text` reads one.
    std::vector<std::string> texts() const;
};

} // namespace quillmere
