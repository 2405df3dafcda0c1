#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// A page address as a browser reads it, for texts that a browser takes for the same address but a
// strict URL parser does not: tabs and line breaks anywhere are dropped and spaces and controls at
// either end trimmed; in an http, https, ws, wss or ftp address any run of slashes and backslashes
// after the scheme stands for "//" and a backslash before the query stands for "/"; a text without a
// scheme (or "host:port" without one), as an address bar shows it, is an http address. A
// "view-source:" or "blob:" prefix stays and the address inside it is read the same way.
std::string browserUrl(std::string_view text);

} // namespace quillmere
