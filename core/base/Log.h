#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere::Log {

// Writes one line to the system log (ident "quillmere"), and to standard error when it is a terminal
// or no system log listens (where scripts/run keeps a file of it). Lines keep their exact texts, e.g.
// "Quillmere: capture failed: " followed by the error.
void line(std::string_view text);

// Whether a system log takes lines at the socket, as journald or a syslog daemon does at /dev/log.
bool listensAt(const std::filesystem::path& socket);

// The line of a failure in background work: "Quillmere: " + work + " failed: " + the error's text.
void failure(std::string_view work, std::string_view error);
void failure(std::string_view work, const std::exception& error);

// Replaces where lines go; an empty sink restores the system log. Returns the previous sink.
using Sink = std::function<void(std::string_view)>;
Sink setSink(Sink sink);

} // namespace quillmere::Log
