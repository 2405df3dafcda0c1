#include "core/settings/SettingsFile.h"

#include "core/base/OwnFile.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace quillmere::SettingsFile {

namespace {

std::string problemOf(const OwnFile::Refused& refused)
{
    switch (refused.reason()) {
    case OwnFile::Refused::Reason::link: return "a symbolic link, which Quillmere does not follow; put the file itself there";
    case OwnFile::Refused::Reason::tooLarge: return "larger than 1 MiB, far more than settings take";
    case OwnFile::Refused::Reason::notRegularFile: break;
    }
    return refused.description() + ", not a regular file";
}

} // namespace

Read read(const std::filesystem::path& file)
{
    std::optional<std::string> bytes;
    try {
        bytes = OwnFile::read(file, maxBytes);
    } catch (const OwnFile::Refused& refused) {
        return {Read::Outcome::unreadable, {}, problemOf(refused)};
    } catch (const std::system_error& error) {
        return {Read::Outcome::unreadable, {}, "cannot be read (" + error.code().message() + ")"};
    }
    if (!bytes)
        return {};
    try {
        return {Read::Outcome::json, Json::Value::parse(*bytes), {}};
    } catch (const Json::Value::parse_error& error) {
        // The parser counts the bytes it has read, the one it stopped at included.
        const std::size_t offset = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, bytes->size());
        const Position at = positionOf(*bytes, offset);
        return {Read::Outcome::unreadable, {},
                "not JSON: it breaks at line " + std::to_string(at.line) + ", column " + std::to_string(at.column)};
    }
}

Position positionOf(std::string_view text, std::size_t offset)
{
    Position position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++position.column; // a continuation byte belongs to the character before it
        }
    }
    return position;
}

} // namespace quillmere::SettingsFile
