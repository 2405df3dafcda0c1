#include "core/notes/UnsavedNotes.h"

#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace quillmere::UnsavedNotes {

namespace {

// Creation instants the views can show: years 1 to 9999, a day inside each end so that every time
// zone still names a day in that range. Outside them a note is set aside, not stored.
constexpr std::int64_t earliestMillis = -62'135'596'800'000 + 86'400'000;
constexpr std::int64_t latestMillis = 253'402'300'800'000 - 86'400'000;

std::mutex& fileMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path fileIn(const std::filesystem::path& folder)
{
    return folder / fileName;
}

// The temporary files of keeps cut short: the file's name, a dot and six letters or digits.
std::vector<std::filesystem::path> leftoversIn(const std::filesystem::path& folder)
{
    const std::string prefix = std::string(fileName) + ".";
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)
            && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           [](unsigned char c) { return std::isalnum(c) != 0; }))
            found.push_back(entry->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isWrite(const Json::Value& entry)
{
    const auto kind = entry.find("kind");
    return kind != entry.end() && kind->is_string();
}

bool isWellFormed(const Json::Value& entry)
{
    if (!entry.is_object())
        return false;
    if (isWrite(entry))
        return true;
    const auto createdAt = entry.find("createdAt");
    const auto title = entry.find("title");
    const auto body = entry.find("body");
    const auto id = entry.find("id");
    return createdAt != entry.end() && createdAt->is_number_integer() && title != entry.end() && title->is_string()
           && body != entry.end() && body->is_string() && (id == entry.end() || id->is_number_integer());
}

// The whole list of a file, every entry well formed; nothing without a file.
std::optional<Json::Value> readList(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = OwnFile::read(file, maxFileBytes);
    if (!bytes)
        return std::nullopt;
    std::optional<Json::Value> list = Json::parse(*bytes);
    if (!list || !list->is_array())
        throw std::runtime_error(file.string() + " is not a list of notes");
    if (!std::all_of(list->begin(), list->end(), isWellFormed))
        throw std::runtime_error(file.string() + " holds a note it cannot read");
    return list;
}

std::optional<std::int64_t> signedInteger(const Json::Value& number)
{
    if (number.is_number_unsigned() && number.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return number.get<std::int64_t>();
}

// The note of a well-formed entry; nothing when its creation or id cannot be a stored note's.
std::optional<Note> noteOf(const Json::Value& entry)
{
    const auto millis = signedInteger(entry.at("createdAt"));
    if (!millis || *millis < earliestMillis || *millis >= latestMillis)
        return std::nullopt;
    Note note{instantFromEpochMillis(*millis), Utf16::fromUtf8(entry.at("title").get<std::string>()),
              Utf16::fromUtf8(entry.at("body").get<std::string>()), std::nullopt};
    if (const auto id = entry.find("id"); id != entry.end()) {
        note.id = signedInteger(*id);
        if (!note.id || *note.id <= 0)
            return std::nullopt;
    }
    return note;
}

Json::Value entryOf(const Note& note)
{
    Json::Value entry = {{"createdAt", epochMillis(note.createdAt)},
                         {"title", Utf16::toUtf8(note.title)},
                         {"body", Utf16::toUtf8(note.body)}};
    if (note.id)
        entry["id"] = *note.id;
    return entry;
}

// A file that cannot be used goes aside, where a person can still read it, so that it blocks nothing.
void setAside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const std::filesystem::path aside = OwnFile::setAside(file, fileIn(folder));
    Log::line("Quillmere: set " + file.string() + " aside as " + aside.string());
}

std::optional<Json::Value> readOrSetAside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    try {
        return readList(file);
    } catch (const std::exception& error) {
        Log::failure("reading the unsaved notes", error);
    }
    setAside(file, folder);
    return std::nullopt;
}

void removeAll(const std::vector<std::filesystem::path>& files)
{
    for (const auto& file : files) {
        std::error_code error;
        std::filesystem::remove(file, error);
        if (error)
            Log::failure("removing " + file.string(), error.message());
    }
}

} // namespace

void keep(const std::filesystem::path& folder, const std::vector<Note>& notes, const std::vector<Write>& writes)
{
    if (notes.empty() && writes.empty())
        return;
    const std::lock_guard lock(fileMutex());
    Json::Value list = readOrSetAside(fileIn(folder), folder).value_or(Json::Value::array());
    for (const Write& write : writes)
        list.push_back(write);
    for (const Note& note : notes)
        list.push_back(entryOf(note));
    OwnFile::replace(fileIn(folder), Json::pretty(list), 0600);
    if (!writes.empty())
        Log::line("Quillmere: kept " + std::to_string(writes.size()) + (writes.size() == 1 ? " write" : " writes")
                  + " that had not landed in " + fileIn(folder).string());
    if (!notes.empty())
        Log::line("Quillmere: kept " + std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes")
                  + " the store refused in " + fileIn(folder).string());
}

int restore(const std::filesystem::path& folder, std::shared_ptr<AppDatabase> database, Instant now,
            const Replay& replay)
{
    const std::lock_guard lock(fileMutex());
    std::vector<std::filesystem::path> read;
    Json::Value entries = Json::Value::array();
    std::vector<std::filesystem::path> files = leftoversIn(folder);
    files.insert(files.begin(), fileIn(folder));
    for (const auto& file : files) {
        try {
            const std::optional<Json::Value> list = readOrSetAside(file, folder);
            if (!list)
                continue;
            entries.insert(entries.end(), list->begin(), list->end());
            read.push_back(file);
        } catch (const std::exception& error) {
            // What cannot be set aside is tried again at the next start.
            Log::failure("setting the unsaved notes aside", error);
        }
    }

    NoteStore store(std::move(database));
    Json::Value refused = Json::Value::array();
    int stored = 0;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const std::optional<Note> note = isWrite(*entry) ? std::nullopt : noteOf(*entry);
        if (!note && !(isWrite(*entry) && replay)) {
            refused.push_back(*entry);
            continue;
        }
        try {
            if (!note) {
                if (replay(*entry)) {
                    ++stored;
                    Log::line("Quillmere: stored a " + entry->at("kind").get<std::string>()
                              + " kept at the last quit");
                } else {
                    refused.push_back(*entry);
                }
                continue;
            }
            const auto id = store.storeOnce(note->id, note->createdAt, note->title, note->body, now, TimeZone::current());
            if (id) {
                ++stored;
                Log::line("Quillmere: stored note " + std::to_string(*id) + " kept unsaved at the last quit");
            }
        } catch (const std::exception&) {
            // What is not stored yet stays, in one file, for the next start; what was stored is
            // recognised then and not stored again.
            Json::Value remaining = refused;
            remaining.insert(remaining.end(), entry, entries.end());
            try {
                OwnFile::replace(fileIn(folder), Json::pretty(remaining), 0600);
                read.erase(std::remove(read.begin(), read.end(), fileIn(folder)), read.end());
                removeAll(read);
            } catch (const std::exception& error) {
                Log::failure("keeping the unsaved notes", error);
            }
            throw;
        }
    }
    if (!refused.empty()) {
        const auto aside = OwnFile::keepAside(fileIn(folder), Json::pretty(refused));
        Log::line("Quillmere: set " + std::to_string(refused.size())
                  + (refused.size() == 1 ? " kept entry" : " kept entries")
                  + " that cannot be stored aside in " + aside.string());
    }
    removeAll(read);
    return stored;
}

} // namespace quillmere::UnsavedNotes
