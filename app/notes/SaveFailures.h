#pragma once

#include <QString>

#include <exception>
#include <string_view>

namespace quillmere {

// The saves of one window that failed in a row since the last that landed. The window tries again
// after its save delay, so a database another program holds for a moment costs only a retry: the
// failure is logged when the run begins and when its error changes, and shown once it lasts.
class SaveFailures {
public:
    // Failed saves in a row (about five seconds of trying again) before the window says so.
    static constexpr int shownAfter = 5;

    static inline const QString anotherProgramWrites = QStringLiteral("another program is writing to the database");
    static inline const QString databaseBusy = QStringLiteral("the database is busy");

    // What the window says of a failed save. A lock is blamed on another program only when the
    // database itself reported that another connection holds it; a save that gave up in this
    // program's own queue of writes cannot tell what that queue waits for, and says only that the
    // database is busy. Any other error is its own text.
    static QString reasonOf(const std::exception& error);

    // Counts a failure of `work`; true once the run is long enough to show.
    bool add(std::string_view work, const std::exception& error);
    // A save landed: the run is over.
    void clear();
    // What the window says of the latest failure (reasonOf); empty once a save landed.
    const QString& error() const { return m_reason; }

private:
    int m_count = 0;
    QString m_logged;
    QString m_reason;
};

} // namespace quillmere
