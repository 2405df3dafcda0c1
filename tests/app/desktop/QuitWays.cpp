#include "tests/app/desktop/QuitWays.h"

#include "tests/linux/DesktopSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace quillmere::test {

void chooseInTray(const QuillmereProcess& program, const std::string& keys)
{
    std::istringstream panel(commandOutput("xdotool search --classname panel 2>/dev/null"));
    std::string tray;
    ASSERT_TRUE(panel >> tray) << "no tray host";
    const auto visible = [&] {
        return commandOutput("xdotool search --onlyvisible --pid " + std::to_string(program.pid()) + " 2>/dev/null");
    };
    const std::string before = visible();
    ASSERT_EQ(std::system(("xdotool mousemove --window " + tray + " 8 8 click 3").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return visible().size() > before.size(); })) << "no menu";
    ASSERT_EQ(std::system(("sleep 0.3 && xdotool key --delay 80 " + keys).c_str()), 0);
}

std::vector<QuitWay> quitWays()
{
    return {QuitWay{"trayQuit",
                    [](QuillmereProcess& program) {
                        // "Quit" is the last item.
                        chooseInTray(program, "Up Return");
                    }},
            QuitWay{"SIGTERM", [](QuillmereProcess& program) { program.sendSignal(SIGTERM); }}};
}

QuitEnd quitAndTime(QuillmereProcess& program, const QuitWay& way, Seconds wait)
{
    const auto asked = std::chrono::steady_clock::now();
    way.ask(program);
    QuitEnd end;
    end.status = program.waitForExit(wait);
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    std::cout << way.name << ": ended " << end.seconds << " s after the request\n";
    return end;
}

} // namespace quillmere::test
