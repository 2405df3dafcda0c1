#include "core/platform/DesktopEntries.h"
#include "core/platform/KeyFile.h"

#include "core/base/OwnFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillmere;

namespace {

class DesktopEntriesTest : public test::Sandbox {
protected:
    std::filesystem::path write(const std::string& dataFolder, const std::string& file, const std::string& text)
    {
        const auto path = sandbox() / dataFolder / "applications" / file;
        std::filesystem::create_directories(path.parent_path());
        OwnFile::replace(path, text);
        return sandbox() / dataFolder;
    }

    static std::string application(const std::string& name, const std::string& more = {})
    {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + more;
    }
};

TEST_F(DesktopEntriesTest, anEarlierDataFolderHidesTheSameIdInALaterOne)
{
    const auto home = write("home", "editor.desktop", application("My Editor"));
    const auto system = write("system", "editor.desktop", application("Editor"));
    const DesktopEntries entries = DesktopEntries::loadFrom({home, system});
    ASSERT_NE(entries.byId("editor"), nullptr);
    EXPECT_EQ(entries.byId("editor")->name, "My Editor");
}

TEST_F(DesktopEntriesTest, aHiddenEntryDeletesTheApplicationBelowIt)
{
    const auto home = write("home", "editor.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
    const auto system = write("system", "editor.desktop", application("Editor", "Exec=editor\n"));
    const DesktopEntries entries = DesktopEntries::loadFrom({home, system});
    EXPECT_EQ(entries.byId("editor"), nullptr);
    EXPECT_EQ(entries.byExecutable("editor"), nullptr);
}

TEST_F(DesktopEntriesTest, aFileInASubfolderHasTheFolderInItsId)
{
    const auto data = write("data", "kde4/okular.desktop", application("Okular"));
    EXPECT_NE(DesktopEntries::loadFrom({data}).byId("kde4-okular"), nullptr);
}

TEST_F(DesktopEntriesTest, linksAndOtherTypesAreNoApplications)
{
    const auto data = write("data", "site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    write("data", "broken.desktop", "Name=No group\n");
    EXPECT_EQ(DesktopEntries::loadFrom({data}).size(), 0u);
}

TEST_F(DesktopEntriesTest, looksUpByWmClassIgnoringCaseAndByExecutable)
{
    const auto data = write("data", "code.desktop", application("Code", "StartupWMClass=Code\nExec=/usr/share/code/code --unity-launch %F\n"));
    const DesktopEntries entries = DesktopEntries::loadFrom({data});
    EXPECT_NE(entries.byWmClass("code"), nullptr);
    EXPECT_NE(entries.byExecutable("code"), nullptr);
    EXPECT_EQ(entries.byExecutable("Code"), nullptr);
}

TEST_F(DesktopEntriesTest, aMissingFolderGivesNoEntries)
{
    EXPECT_EQ(DesktopEntries::loadFrom({sandbox() / "nowhere"}).size(), 0u);
}

TEST_F(DesktopEntriesTest, theDataFoldersFollowTheXdgVariables)
{
    ::setenv("XDG_DATA_HOME", "/home/u/.data", 1);
    ::setenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share", 1);
    const auto folders = DesktopEntries::dataFolders();
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(folders, (std::vector<std::filesystem::path>{"/home/u/.data", "/opt/share", "/usr/share"}));
}

struct ExecCase {
    const char* exec;
    const char* executable;
};

void PrintTo(const ExecCase& c, std::ostream* out)
{
    *out << '"' << c.exec << '"';
}

class DesktopEntryExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopEntryExec, findsTheProgramThatExecStarts)
{
    EXPECT_EQ(DesktopEntry::executableOf(GetParam().exec), GetParam().executable);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopEntryExec,
                         ::testing::Values(ExecCase{"xterm", "xterm"}, ExecCase{"/usr/bin/chromium %U", "chromium"},
                                           ExecCase{"env GDK_BACKEND=x11 -u FOO /opt/app/bin/app --flag", "app"},
                                           ExecCase{"\"/opt/My App/run\" %f", "run"},
                                           ExecCase{"  \"/opt/a\\\"b/tool\"", "tool"}, ExecCase{"", ""},
                                           ExecCase{"env", ""}));

TEST(KeyFile, resolvesEscapesAndKeepsTheFirstOfRepeatedKeys)
{
    const KeyFile file = KeyFile::parse("# comment\n[Desktop Entry]\nName = A\\sB\\\\C\\n \nName=Second\n[Other]\nName=Z\n");
    EXPECT_EQ(file.value("Desktop Entry", "Name"), "A B\\C\n");
    EXPECT_EQ(file.value("Other", "Name"), "Z");
    EXPECT_EQ(file.value("Missing", "Name"), std::nullopt);
}

} // namespace
