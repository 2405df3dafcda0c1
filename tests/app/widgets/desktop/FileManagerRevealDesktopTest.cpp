// Showing an item in the file manager over the session bus of the desktop session: the freedesktop
// FileManager1 call when a file manager offers it, the folder through the desktop's handler when none does.
#include "app/widgets/FileManagerReveal.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QUrl>

namespace quillmere::test {
namespace {

// Plays the file manager: records the items it was asked to show.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

// Stands in for the desktop's handler of file URLs.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class FileManagerRevealTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        QDesktopServices::setUrlHandler("file", &urls, "open");
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        Sandbox::TearDown();
    }

    OpenedUrls urls;
};

TEST_F(FileManagerRevealTest, asksTheFileManagerToShowTheItemSelected)
{
    FakeFileManager manager;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "file-manager");
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    const auto folder = sandbox() / "Data folder ü";
    std::filesystem::create_directories(folder);

    revealInFileManager(folder);
    QTRY_COMPARE(manager.shown.size(), 1);
    EXPECT_EQ(QUrl(manager.shown.front()).toLocalFile().toStdString(), folder.string());
    QTest::qWait(50);
    EXPECT_TRUE(urls.opened.isEmpty());

    bus.unregisterService("org.freedesktop.FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
}

TEST_F(FileManagerRevealTest, opensTheFolderWhenNoFileManagerAnswers)
{
    const auto folder = sandbox() / "extension";
    std::filesystem::create_directories(folder);
    revealInFileManager(folder);
    QTRY_COMPARE(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.front(), QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

} // namespace
} // namespace quillmere::test

#include "FileManagerRevealDesktopTest.moc"
