#include "tests/support/KeptNotes.h"

#include "core/base/Json.h"
#include "core/notes/Utf16.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quillmere::test {

std::vector<UnsavedNotes::Note> keptNotes(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / UnsavedNotes::fileName;
    const auto status = std::filesystem::symlink_status(file);
    if (!std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_regular_file(status))
        throw std::runtime_error(file.string() + " is not a regular file");
    std::ifstream in(file, std::ios::binary);
    const std::optional<Json::Value> list = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!list || !list->is_array())
        throw std::runtime_error(file.string() + " is not a list of notes");
    std::vector<UnsavedNotes::Note> notes;
    for (const Json::Value& entry : *list) {
        UnsavedNotes::Note note{instantFromEpochMillis(entry.at("createdAt").get<std::int64_t>()),
                                Utf16::fromUtf8(entry.at("title").get<std::string>()),
                                Utf16::fromUtf8(entry.at("body").get<std::string>())};
        if (const auto id = entry.find("id"); id != entry.end())
            note.id = id->get<std::int64_t>();
        notes.push_back(std::move(note));
    }
    return notes;
}

} // namespace quillmere::test
