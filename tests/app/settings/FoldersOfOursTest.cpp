// Every folder of ours that the program writes files into: when a link stands in its place (to a folder
// outside, or to nothing), the write is refused, the person (or, without a window, the log) is told which
// folder and why, nothing is written where the link points, and the link itself is left as it is.
#include "app/settings/AutostartEntry.h"
#include "app/settings/GeneralPaneModel.h"
#include "app/settings/WebClipsPaneModel.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/digests/SummaryRunLog.h"
#include "core/notes/ExtensionCopy.h"
#include "core/platform/AccessibilitySwitch.h"
#include "core/platform/Preferences.h"
#include "core/settings/SettingsStore.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"
#include "tests/support/CaseNames.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

using namespace quillmere;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const Instant morning = instantFromEpochSeconds(1772870703); // 2026-03-07 09:05:03 at +01:00
const TimeZone zone = TimeZone::fixed(3600);

// The folders a running program writes into.
struct Place {
    fs::path data;   // the data folder
    fs::path config; // $XDG_CONFIG_HOME
    fs::path state;  // $XDG_STATE_HOME
    fs::path share;  // $XDG_DATA_HOME
    test::FakeCredentialStore credentials;
};

// What a write that throws tells (its caller logs or shows the text), else what it logged.
std::string told(const std::function<void()>& write)
{
    test::LogCapture log;
    try {
        write();
    } catch (const std::exception& error) {
        return error.what();
    }
    std::string lines;
    for (const auto& line : log.lines())
        lines += line + "\n";
    return lines;
}

struct Writer {
    const char* name;
    // The folder of ours that the link replaces.
    fs::path (*folder)(const Place& place);
    // Writes as the program does; what the person or the log is told.
    std::function<std::string(Place&)> writeAndTell;
};

fs::path dayOfShots(const Place& place, std::string_view folder)
{
    return (place.data / ScreenshotFiles::relativePath(morning, zone, 0, folder)).parent_path();
}

const Writer writers[] = {
    {"screenshots", [](const Place& place) { return place.data / ScreenshotFiles::folder; },
     [](Place& place) {
         return told([&] { ScreenshotFiles::write("jpeg", morning, zone, place.data, ScreenshotFiles::folder); });
     }},
    {"a day of screenshots", [](const Place& place) { return dayOfShots(place, ScreenshotFiles::folder); },
     [](Place& place) {
         return told([&] { ScreenshotFiles::write("jpeg", morning, zone, place.data, ScreenshotFiles::folder); });
     }},
    {"a day of marked moments", [](const Place& place) { return dayOfShots(place, ScreenshotFiles::markedFolder); },
     [](Place& place) {
         return told([&] { ScreenshotFiles::write("jpeg", morning, zone, place.data, ScreenshotFiles::markedFolder); });
     }},
    {"recordings", [](const Place& place) { return place.data / VoiceFiles::dictationFolder; },
     [](Place& place) {
         return told([&] { VoiceRecording(place.data, morning, zone, VoiceFiles::dictationFolder).close(); });
     }},
    {"model run logs", [](const Place& place) { return SummaryRunLog(place.data).directory(); },
     [](Place& place) {
         const SummaryRunLog runLog(place.data);
         return told([&] { runLog.write("prompt", runLog.directory() / "2026-03-07" / "run" / "prompt.txt"); });
     }},
    {"the browser's host manifests",
     [](const Place& place) { return HostManifest(place.config).primaryURL().parent_path(); },
     [](Place& place) {
         WebClipsPaneModel pane(HostManifest(place.config), place.data / "app" / "quillmere-clip-host", std::nullopt);
         pane.pressButton();
         return pane.errorMessage().value_or("");
     }},
    {"autostart", [](const Place& place) { return place.config / "autostart"; },
     [](Place& place) {
         SettingsStore store(place.data, place.credentials);
         GeneralPaneModel pane(store, AutostartEntry(place.config, "/opt/quillmere/quillmere"));
         pane.setLaunchAtLogin(true);
         return pane.launchError().value_or("");
     }},
    {"preferences", [](const Place& place) { return place.config / "app"; },
     [](Place& place) { return told([&] { Preferences(place.config, "app").setText("settings.pane", "storage"); }); }},
    {"the state folder", [](const Place& place) { return place.state / "quillmere"; },
     [](Place& place) {
         AccessibilitySwitch accessibility({[] { return false; }, [](bool) { return true; }, [] { return false; }},
                                           place.state / "quillmere");
         return told([&] { accessibility.switchOn(); });
     }},
    {"the browser extension's copy", [](const Place& place) { return place.share / "Quillmere"; },
     [](Place& place) {
         const fs::path source = place.data / "app" / "extension";
         fs::create_directories(source);
         std::ofstream(source / "manifest.json") << "{}";
         return told([&] { ExtensionCopy::sync(source, place.share / "Quillmere" / "Browser Extension"); });
     }},
};

struct Tampering {
    const char* name;
    // Puts a link at `at`, to something in `outside`.
    void (*make)(const fs::path& at, const fs::path& outside);
};

const Tampering tamperings[] = {
    {"a link to an outside folder",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
    {"a dangling link",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "not-yet", at); }},
};

// Everything below the folder, with the text of each regular file.
std::map<fs::path, std::string> snapshot(const fs::path& folder)
{
    std::map<fs::path, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string what = std::to_string(static_cast<int>(entry.symlink_status().type()));
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path());
            what += ":" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries.emplace(entry.path(), what);
    }
    return entries;
}

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }
void PrintTo(const Tampering& tampering, std::ostream* out) { *out << tampering.name; }

class FoldersOfOursTest : public test::Sandbox, public testing::WithParamInterface<std::tuple<Writer, Tampering>> {};

TEST_P(FoldersOfOursTest, aLinkInItsPlaceIsRefusedByNameAndNothingIsWrittenWhereItPoints)
{
    const Writer& writer = std::get<0>(GetParam());
    Place place;
    place.data = sandbox() / "data";
    place.config = sandbox() / "config";
    place.state = sandbox() / "state";
    place.share = sandbox() / "share";
    fs::create_directories(place.data);
    const fs::path folder = writer.folder(place);
    fs::create_directories(folder.parent_path());
    const fs::path outside = sandbox() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "kept") << "someone else's";
    std::get<1>(GetParam()).make(folder, outside);
    const auto outsideBefore = snapshot(outside);

    EXPECT_THAT(writer.writeAndTell(place), HasSubstr(folder.string() + " is a symbolic link"));
    EXPECT_EQ(snapshot(outside), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(folder));
}

INSTANTIATE_TEST_SUITE_P(Table, FoldersOfOursTest,
                         testing::Combine(testing::ValuesIn(writers), testing::ValuesIn(tamperings)),
                         (test::nameOfCombination<Writer, Tampering>));

} // namespace
