#include "core/storage/PassingFailure.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <optional>

namespace quillmere {

namespace {

// The primary result code of a database error; nothing for another error or one made from a message.
std::optional<int> primaryCode(const std::exception& error)
{
    const auto* database = dynamic_cast<const SQLite::Exception*>(&error);
    if (!database)
        return std::nullopt;
    // The extended code, when it is known and belongs to the same result (an exception made from a
    // message has none).
    const int primary = database->getErrorCode();
    const int extended = database->getExtendedErrorCode();
    const int code = extended >= 0 && (extended & 0xff) == (primary & 0xff) ? extended : primary;
    if (code < 0)
        return std::nullopt;
    return code & 0xff;
}

} // namespace

bool isPassingFailure(const std::exception& error)
{
    switch (primaryCode(error).value_or(SQLITE_OK)) {
    // Another program's lock, or a lock it holds in a way this connection cannot follow.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    // The file: read-only, not permitted, not to be opened, not a database (now), past the size this
    // system allows.
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_NOLFS:
    // The disk and the machine: full, over a quota or a file-size limit, failing to read or write (every
    // I/O error), out of memory.
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM: return true;
    default: return false;
    }
}

std::string passingFailureText(const std::exception& error)
{
    const std::string cannot = "the diary cannot be written: ";
    switch (primaryCode(error).value_or(SQLITE_OK)) {
    case SQLITE_READONLY:
    case SQLITE_PERM: return cannot + "its file is read-only";
    case SQLITE_CANTOPEN: return cannot + "its file cannot be opened";
    case SQLITE_NOTADB: return cannot + "its file is not a database";
    case SQLITE_NOLFS: return cannot + "its file is too large for this system";
    case SQLITE_FULL: return cannot + "its disk is full";
    case SQLITE_IOERR: return cannot + "its disk refuses to read or write (a quota used up, a file-size limit or a disk error)";
    case SQLITE_NOMEM: return cannot + "the computer is out of memory";
    default: return error.what();
    }
}

} // namespace quillmere
