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

// Goes through the text as the parser does, only to learn where it stops: the offset of the token it
// refused (the parser's own error carries no place for a value it cannot hold).
class StopFinder final : public Json::Value::json_sax_t {
public:
    std::size_t stop = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override
    {
        // `position` counts the bytes read, which end with the token.
        stop = position >= token.size() ? position - token.size() : 0;
        return false;
    }
};

std::string at(std::string_view text, std::size_t offset)
{
    const Position position = positionOf(text, offset);
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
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
        return {Read::Outcome::unreadable, {}, "not JSON: it breaks at " + at(*bytes, offset)};
    } catch (const Json::Value::out_of_range&) {
        // JSON all the same, but with a number beyond a double's range ("1e400"), which the library
        // refuses without saying where.
        StopFinder finder;
        Json::Value::sax_parse(*bytes, &finder);
        return {Read::Outcome::unreadable, {}, "a number too large to read at " + at(*bytes, finder.stop)};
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
