#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere::Log {

// Writes one line to the system log (ident "quillmere"), and to standard error when it is a terminal.
// Lines keep their exact texts, e.g. "Quillmere: capture failed: " followed by the error.
void line(std::string_view text);

// The line of a failure in background work: "Quillmere: " + work + " failed: " + the error's text.
void failure(std::string_view work, std::string_view error);
void failure(std::string_view work, const std::exception& error);

// Replaces where lines go; an empty sink restores the system log. Returns the previous sink.
using Sink = std::function<void(std::string_view)>;
Sink setSink(Sink sink);

} // namespace quillmere::Log
