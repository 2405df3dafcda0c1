#include "core/notes/UnsavedNotes.h"

#include "core/base/Folders.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/base/Sha256.h"
#include "core/base/TimeZone.h"
#include "core/base/Uuid.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/PassingFailure.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

namespace quillmere::UnsavedNotes {

namespace {

constexpr std::int64_t earliestMillis = -62'135'596'800'000 + 86'400'000;
constexpr std::int64_t latestMillis = 253'402'300'800'000 - 86'400'000;

constexpr const char* keptIdKey = "keptId";

// A restore adds to the run's file of entries set aside while it holds the lock.
std::recursive_mutex& fileMutex()
{
    static std::recursive_mutex mutex;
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
    if (!millis || !isWithinShownDates(*millis))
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

// True when every file is gone.
bool removeAll(const std::vector<std::filesystem::path>& files)
{
    bool all = true;
    for (const auto& file : files) {
        std::error_code error;
        std::filesystem::remove(file, error);
        if (error) {
            Log::failure("removing " + file.string(), error.message());
            all = false;
        }
    }
    return all;
}

// The id each write of a file's list is kept under: its own, or for a write an earlier version kept
// without one, the digest of its folder and text with its place among the writes of the same text in
// the file, so that every restore that reads the file gives it the same id. Nothing for a note, and for
// a write whose id is not a text (it is set aside).
std::vector<std::optional<std::string>> keptIdsOf(const Json::Value& list, const std::filesystem::path& folder)
{
    std::vector<std::optional<std::string>> ids;
    std::map<std::string, int> seen;
    for (const Json::Value& entry : list) {
        std::optional<std::string> id;
        if (isWrite(entry)) {
            const auto own = entry.find(keptIdKey);
            if (own == entry.end()) {
                const std::string digest = hexDigits(sha256(folder.string() + "\n" + entry.dump()));
                id = digest + "#" + std::to_string(++seen[digest]);
            } else if (own->is_string() && !own->get<std::string>().empty()) {
                id = own->get<std::string>();
            }
        }
        ids.push_back(std::move(id));
    }
    return ids;
}

// The marks of stored writes whose entries are gone from every file: nothing reads those ids again.
void forget(AppDatabase& database, const std::set<std::string>& ids)
{
    if (ids.empty())
        return;
    try {
        database.write([&](SQLite::Database& connection) {
            SQLite::Statement remove(connection, "DELETE FROM stored_kept_writes WHERE kept_id = ?");
            for (const std::string& id : ids) {
                remove.bind(1, id);
                remove.exec();
                remove.reset();
            }
        });
    } catch (const std::exception& error) {
        Log::failure("forgetting the stored kept writes", error);
    }
}

} // namespace

bool isWithinShownDates(std::int64_t millis)
{
    return millis >= earliestMillis && millis < latestMillis;
}

bool markStored(SQLite::Database& connection, const std::string& keptId)
{
    SQLite::Statement insert(connection, "INSERT INTO stored_kept_writes (kept_id) VALUES (?) ON CONFLICT DO NOTHING");
    insert.bind(1, keptId);
    return insert.exec() > 0;
}

bool isStored(SQLite::Database& connection, const std::string& keptId)
{
    SQLite::Statement query(connection, "SELECT 1 FROM stored_kept_writes WHERE kept_id = ?");
    query.bind(1, keptId);
    return query.executeStep();
}

void keep(const std::filesystem::path& folder, const std::vector<Note>& notes, const std::vector<Write>& writes)
{
    if (notes.empty() && writes.empty())
        return;
    const std::lock_guard lock(fileMutex());
    Json::Value list = readOrSetAside(fileIn(folder), folder).value_or(Json::Value::array());
    for (const Write& write : writes) {
        Json::Value entry = write;
        if (!entry.contains(keptIdKey))
            entry[keptIdKey] = Uuid::random().text();
        list.push_back(std::move(entry));
    }
    for (const Note& note : notes)
        list.push_back(entryOf(note));
    OwnFile::replace(fileIn(folder), Json::pretty(list), 0600);
    if (!writes.empty())
        Log::line("Quillmere: kept " + std::to_string(writes.size()) + (writes.size() == 1 ? " write" : " writes")
                  + " that had not landed in " + fileIn(folder).string());
    if (!notes.empty())
        Log::line("Quillmere: kept " + std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes")
                  + " that had not been saved in " + fileIn(folder).string());
}

AsideFile::AsideFile(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::filesystem::path AsideFile::add(const std::vector<Write>& entries, const std::string& what)
{
    const std::lock_guard lock(fileMutex());
    Json::Value list = Json::Value::array();
    if (m_file) {
        // A file a person removed, or changed into something else, is left as it is: a new one takes
        // the entries.
        try {
            const std::optional<std::string> bytes = OwnFile::read(*m_file, maxFileBytes);
            std::optional<Json::Value> earlier = bytes ? Json::parse(*bytes) : std::nullopt;
            if (earlier && earlier->is_array())
                list = std::move(*earlier);
            else
                m_file.reset();
        } catch (const std::exception& error) {
            Log::failure("reading " + m_file->string(), error);
            m_file.reset();
        }
    }
    for (const Write& entry : entries)
        list.push_back(entry);
    if (m_file)
        OwnFile::replace(*m_file, Json::pretty(list), 0600);
    else
        m_file = OwnFile::keepAside(fileIn(m_folder), Json::pretty(list));
    Log::line("Quillmere: set " + what + " aside in " + m_file->string());
    return *m_file;
}

int restore(const std::filesystem::path& root, const std::filesystem::path& folder,
            std::shared_ptr<AppDatabase> database, Instant now, const Replay& replay, const SetAsideTold& setAsideTold,
            AsideFile* aside)
{
    const std::lock_guard lock(fileMutex());
    if (!ownFoldersExist(root, folder))
        return 0;
    std::vector<std::filesystem::path> read;
    Json::Value entries = Json::Value::array();
    std::vector<std::optional<std::string>> ids;
    std::vector<std::filesystem::path> files = leftoversIn(folder);
    files.insert(files.begin(), fileIn(folder));
    for (const auto& file : files) {
        try {
            const std::optional<Json::Value> list = readOrSetAside(file, folder);
            if (!list)
                continue;
            entries.insert(entries.end(), list->begin(), list->end());
            const auto listIds = keptIdsOf(*list, folder);
            ids.insert(ids.end(), listIds.begin(), listIds.end());
            read.push_back(file);
        } catch (const std::exception& error) {
            // What cannot be set aside is tried again at the next start.
            Log::failure("setting the unsaved notes aside", error);
        }
    }

    NoteStore store(database);
    AsideFile own(folder);
    AsideFile& asideFile = aside ? *aside : own;
    // Whatever cannot be stored goes aside, where it can still be read, and holds back nothing after it.
    // It leaves the files it was read from right after, before the person hears of it: a start cut
    // short in between is the only one that sets it aside again.
    std::vector<Write> refused;
    const auto setRefusedAside = [&]() -> std::optional<std::filesystem::path> {
        if (refused.empty())
            return std::nullopt;
        return asideFile.add(refused, std::to_string(refused.size())
                                          + (refused.size() == 1 ? " kept entry" : " kept entries")
                                          + " that cannot be stored");
    };
    const auto tell = [&](const std::optional<std::filesystem::path>& file) {
        if (file && setAsideTold)
            setAsideTold(*file, refused);
    };
    int stored = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Json::Value& entry = entries[index];
        const bool isKeptWrite = isWrite(entry);
        const std::optional<Note> note = isKeptWrite ? std::nullopt : noteOf(entry);
        if (isKeptWrite ? !(replay && ids[index]) : !note) {
            refused.push_back(entry);
            continue;
        }
        try {
            if (isKeptWrite) {
                const std::string kept = "a " + entry.at("kind").get<std::string>() + " kept at the last quit";
                switch (replay(entry, *ids[index], refused)) {
                case Replayed::stored:
                    ++stored;
                    Log::line("Quillmere: stored " + kept);
                    break;
                case Replayed::foundNoRow: Log::line("Quillmere: " + kept + " found no row to change"); break;
                case Replayed::textFoundNoRow:
                    Log::line("Quillmere: " + kept + " found no row for its text, which is set aside");
                    refused.push_back(entry);
                    break;
                case Replayed::belongsToAWriteSetAside:
                    Log::line("Quillmere: " + kept + " belongs to a write set aside and goes aside with it");
                    refused.push_back(entry);
                    break;
                case Replayed::unreadable: refused.push_back(entry); break;
                }
                continue;
            }
            const auto id = store.storeOnce(note->id, note->createdAt, note->title, note->body, now, TimeZone::current());
            if (id) {
                ++stored;
                Log::line("Quillmere: stored note " + std::to_string(*id) + " kept unsaved at the last quit");
            }
        } catch (const std::exception& error) {
            if (!isPassingFailure(error)) {
                Log::failure(isKeptWrite ? "storing a " + entry.at("kind").get<std::string>() + " kept at the last quit"
                                         : std::string("storing a note kept unsaved at the last quit"),
                             error);
                refused.push_back(entry);
                continue;
            }
            // What is not stored yet stays, in one file, for the next start, each write with the id it
            // was read under; what was stored is recognised then and not stored again.
            Json::Value remaining = Json::Value::array();
            std::set<std::string> stillKept;
            for (std::size_t rest = index; rest < entries.size(); ++rest) {
                Json::Value kept = entries[rest];
                if (ids[rest]) {
                    kept[keptIdKey] = *ids[rest];
                    stillKept.insert(*ids[rest]);
                }
                remaining.push_back(std::move(kept));
            }
            std::optional<std::filesystem::path> asideIn;
            try {
                asideIn = setRefusedAside();
                OwnFile::replace(fileIn(folder), Json::pretty(remaining), 0600);
                read.erase(std::remove(read.begin(), read.end(), fileIn(folder)), read.end());
                if (removeAll(read)) {
                    std::set<std::string> gone;
                    for (std::size_t landed = 0; landed < index; ++landed)
                        if (ids[landed] && !stillKept.contains(*ids[landed]))
                            gone.insert(*ids[landed]);
                    forget(*database, gone);
                }
            } catch (const std::exception& failure) {
                Log::failure("keeping the unsaved notes", failure);
            }
            tell(asideIn);
            throw;
        }
    }
    const std::optional<std::filesystem::path> asideIn = setRefusedAside();
    const bool removed = removeAll(read);
    tell(asideIn);
    if (removed) {
        std::set<std::string> gone;
        for (const auto& id : ids)
            if (id)
                gone.insert(*id);
        forget(*database, gone);
    }
    return stored;
}

int restore(const std::filesystem::path& folder, std::shared_ptr<AppDatabase> database, Instant now,
            const Replay& replay, const SetAsideTold& setAsideTold, AsideFile* aside)
{
    return restore(folder, folder, std::move(database), now, replay, setAsideTold, aside);
}

std::vector<Entry> kept(const std::filesystem::path& root, const std::filesystem::path& folder)
{
    std::vector<Entry> entries;
    try {
        if (!ownFoldersExist(root, folder))
            return entries;
    } catch (const std::exception&) {
        return entries; // the restore refuses the folder and says so
    }
    std::vector<std::filesystem::path> files = leftoversIn(folder);
    files.insert(files.begin(), fileIn(folder));
    for (const auto& file : files) {
        std::optional<Json::Value> list;
        try {
            list = readList(file);
        } catch (const std::exception&) {
            continue; // the restore sets it aside
        }
        if (!list)
            continue;
        for (const Json::Value& entry : *list) {
            if (isWrite(entry))
                entries.emplace_back(std::in_place_type<Write>, entry);
            else if (auto note = noteOf(entry))
                entries.emplace_back(std::in_place_type<Note>, std::move(*note));
        }
    }
    return entries;
}

} // namespace quillmere::UnsavedNotes
