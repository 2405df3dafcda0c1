#include "app/shell/FileWatch.h"

namespace quillmere {

FileWatch::FileWatch(std::filesystem::path file, std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        arm();
        m_changed();
    });
    const auto changedNow = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changedNow);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changedNow);
    m_watcher.addPath(QString::fromStdString(m_file.parent_path().string()));
    arm();
}

void FileWatch::arm()
{
    // Fails quietly while there is no file; the folder's watch sees it come.
    const QString file = QString::fromStdString(m_file.string());
    if (!m_watcher.files().contains(file))
        m_watcher.addPath(file);
}

} // namespace quillmere
