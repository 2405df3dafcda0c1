#include "core/notes/UnsavedNotes.h"

#include "core/base/AtomicFile.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"

#include <stdexcept>
#include <system_error>

namespace quillmere::UnsavedNotes {

namespace {

std::filesystem::path fileIn(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / fileName;
}

void write(const std::filesystem::path& dataDirectory, const std::vector<Note>& notes)
{
    if (notes.empty()) {
        std::error_code error;
        std::filesystem::remove(fileIn(dataDirectory), error);
        if (error)
            throw std::system_error(error, fileIn(dataDirectory).string());
        return;
    }
    Json::Value list = Json::Value::array();
    for (const Note& note : notes)
        list.push_back({{"createdAt", epochMillis(note.createdAt)},
                        {"title", Utf16::toUtf8(note.title)},
                        {"body", Utf16::toUtf8(note.body)}});
    writeFileAtomically(fileIn(dataDirectory), Json::pretty(list), 0600);
}

// A damaged file is moved aside, where a person can still read it, so that it blocks nothing.
std::vector<Note> readOrSetAside(const std::filesystem::path& dataDirectory)
{
    try {
        return kept(dataDirectory);
    } catch (const std::exception& error) {
        Log::failure("reading the unsaved notes", error);
        std::filesystem::path aside = fileIn(dataDirectory);
        aside += ".unreadable";
        std::error_code ignored;
        std::filesystem::rename(fileIn(dataDirectory), aside, ignored);
        return {};
    }
}

} // namespace

void keep(const std::filesystem::path& dataDirectory, const std::vector<Note>& notes)
{
    if (notes.empty())
        return;
    std::vector<Note> all = readOrSetAside(dataDirectory);
    all.insert(all.end(), notes.begin(), notes.end());
    write(dataDirectory, all);
    Log::line("Quillmere: kept " + std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes")
              + " the store refused in " + fileIn(dataDirectory).string());
}

std::vector<Note> kept(const std::filesystem::path& dataDirectory)
{
    std::error_code error;
    if (!std::filesystem::exists(fileIn(dataDirectory), error))
        return {};
    const auto parsed = Json::parse(readFile(fileIn(dataDirectory)));
    if (!parsed || !parsed->is_array())
        throw std::runtime_error(fileIn(dataDirectory).string() + " is not a list of notes");
    std::vector<Note> notes;
    for (const Json::Value& entry : *parsed) {
        const auto createdAt = entry.find("createdAt");
        const auto title = entry.find("title");
        const auto body = entry.find("body");
        if (!entry.is_object() || createdAt == entry.end() || !createdAt->is_number_integer() || title == entry.end()
            || !title->is_string() || body == entry.end() || !body->is_string())
            throw std::runtime_error(fileIn(dataDirectory).string() + " holds a note it cannot read");
        notes.push_back({instantFromEpochMillis(createdAt->get<std::int64_t>()),
                         Utf16::fromUtf8(title->get<std::string>()), Utf16::fromUtf8(body->get<std::string>())});
    }
    return notes;
}

int restore(const std::filesystem::path& dataDirectory, std::shared_ptr<AppDatabase> database, Instant now)
{
    std::vector<Note> remaining = readOrSetAside(dataDirectory);
    NoteStore store(std::move(database));
    int stored = 0;
    while (!remaining.empty()) {
        const Note& note = remaining.front();
        const std::int64_t id = store.insert(note.createdAt, note.title, note.body, now, TimeZone::current());
        remaining.erase(remaining.begin());
        write(dataDirectory, remaining);
        ++stored;
        Log::line("Quillmere: stored note " + std::to_string(id) + " kept unsaved at the last quit");
    }
    return stored;
}

} // namespace quillmere::UnsavedNotes
