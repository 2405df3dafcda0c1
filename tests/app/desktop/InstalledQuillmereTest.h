#pragma once

#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/Sandbox.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillmere::test {

// The built program in a home of its own, as an installation that has been through the first-run
// setup and whose settings file exists. Needs the desktop session (scripts/desktop-session).
class InstalledQuillmereTest : public Sandbox {
protected:
    // Also gives input the X server sees as real, so that its idle time starts afresh and the program
    // finds the user present however long the session has been running.
    void SetUp() override;

    std::filesystem::path dataFolder() const { return m_home / ".config" / "quillmere"; }
    // `environment` entries ("NAME=value") are added to those that place it in its home.
    std::unique_ptr<QuillmereProcess> start(const std::vector<std::string>& arguments = {},
                                            const std::vector<std::string>& environment = {}) const;
    // Waits until the session's tray host shows the program's icon: the program is past its start, its
    // signal handlers are in place and its event loop takes the icon's clicks. False after the patience.
    bool waitForTrayIcon(const QuillmereProcess& program) const;

    std::unique_ptr<XcbConnection> connection;

private:
    std::filesystem::path m_home;
};

} // namespace quillmere::test
