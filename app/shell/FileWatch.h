#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace quillmere {

// Tells when a file may have changed: written in place, replaced by a rename (as editors save),
// removed or created. The folder is watched as well as the file, and the file is watched again each
// time, since a replaced file is a new one. A burst of events is told once, a moment after it ends.
class FileWatch final : public QObject {
public:
    static constexpr int settleMilliseconds = 250;

    FileWatch(std::filesystem::path file, std::function<void()> changed, QObject* parent = nullptr);

private:
    void arm();

    std::filesystem::path m_file;
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace quillmere
