#include "tests/app/desktop/InstalledQuillmereTest.h"

#include "tests/app/desktop/QuitWays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quillmere::test {

void InstalledQuillmereTest::SetUp()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
    Sandbox::SetUp();
    m_home = sandbox() / "home";
    std::filesystem::create_directories(dataFolder());
    std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
    std::ofstream(dataFolder() / "settings.json") << "{}";
    connection = std::make_unique<XcbConnection>();
    ASSERT_EQ(std::system("xdotool mousemove_relative -- 5 5 && xdotool mousemove_relative -- -5 -5"), 0);
}

std::unique_ptr<QuillmereProcess> InstalledQuillmereTest::start(const std::vector<std::string>& arguments,
                                                                const std::vector<std::string>& environment) const
{
    std::vector<std::string> argv{QUILLMERE_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> placed{"HOME=" + m_home.string(), "XDG_CONFIG_HOME=" + (m_home / ".config").string(),
                                    "XDG_DATA_HOME=" + (m_home / ".local/share").string(),
                                    "XDG_STATE_HOME=" + (m_home / ".local/state").string(),
                                    "XDG_CACHE_HOME=" + (m_home / ".cache").string()};
    placed.insert(placed.end(), environment.begin(), environment.end());
    return std::make_unique<QuillmereProcess>(argv, placed);
}

bool InstalledQuillmereTest::waitForTrayIcon(const QuillmereProcess& program) const
{
    return eventually([&] { return showsTrayIcon(*connection, program.pid()); });
}

} // namespace quillmere::test
