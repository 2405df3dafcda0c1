#include "app/notes/SaveFailures.h"

#include "core/base/Log.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace quillmere {

QString SaveFailures::reasonOf(const std::exception& error)
{
    const auto* database = dynamic_cast<const SQLite::Exception*>(&error);
    if (database && (database->getErrorCode() & 0xff) == SQLITE_BUSY) {
        // Only an error SQLite raised carries an extended code; a write of this program that gave up
        // waiting for its turn raises its own, without one.
        return database->getExtendedErrorCode() >= 0 ? anotherProgramWrites : databaseBusy;
    }
    return QString::fromUtf8(error.what());
}

bool SaveFailures::add(std::string_view work, const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    if (m_count == 0 || text != m_logged)
        Log::failure(work, error);
    m_logged = text;
    m_reason = reasonOf(error);
    ++m_count;
    return m_count >= shownAfter;
}

void SaveFailures::clear()
{
    m_count = 0;
    m_logged.clear();
    m_reason.clear();
}

} // namespace quillmere
