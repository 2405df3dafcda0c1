#include "core/storage/PassingFailure.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace quillmere {

bool isPassingFailure(const std::exception& error)
{
    const auto* database = dynamic_cast<const SQLite::Exception*>(&error);
    if (!database)
        return false;
    // The extended code, when it is known and belongs to the same result (an exception made from a
    // message has none).
    const int primary = database->getErrorCode();
    const int extended = database->getExtendedErrorCode();
    const int code = extended >= 0 && (extended & 0xff) == (primary & 0xff) ? extended : primary;
    if (code < 0)
        return false;
    // Enlarging the shared-memory file of the log fails this way when its disk is full.
    if (code == SQLITE_IOERR_SHMSIZE)
        return true;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL: return true;
    default: return false;
    }
}

} // namespace quillmere
