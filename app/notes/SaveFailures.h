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

    // Counts a failure of `work`; true once the run is long enough to show.
    bool add(std::string_view work, const std::exception& error);
    // A save landed: the run is over.
    void clear();
    // The error of the latest failure; empty once a save landed.
    const QString& error() const { return m_error; }

private:
    int m_count = 0;
    QString m_error;
};

} // namespace quillmere
