// Every file of ours read and written as ours: whatever stands at its name (a link out of the folder, a
// dangling link, a FIFO, a link to an endless device, a file far too large) is refused when read, with
// the file and the reason told, without waiting; and a write replaces the name, never what a link names.
#include "app/settings/AutostartEntry.h"
#include "app/settings/GeneralPaneModel.h"
#include "app/settings/PromptsPaneModel.h"
#include "app/settings/WebClipsPaneModel.h"
#include "core/llm/PromptsFile.h"
#include "core/platform/Preferences.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/CaseNames.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WithinDeadline.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// What a test of one file holds between its steps.
struct Place {
    fs::path root;     // the sandbox
    fs::path file;     // the file of ours
    test::FakeCredentialStore credentials;
    std::unique_ptr<SettingsStore> store; // loaded before the file was tampered with
};

struct FileOfOurs {
    const char* name;
    fs::path (*file)(const fs::path& root);
    std::size_t maxBytes;
    // Before the tampering: what a running program has already done.
    std::function<void(Place&)> prepare = [](Place&) {};
    // Reads the file as the program does and gives what the user (or, without a window, the log) is told.
    std::function<std::string(Place&)> readAndTell;
    // Writes the file as the program does.
    std::function<void(Place&)> write;
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

const fs::path executable = "/opt/quillmere/quillmere";

const FileOfOurs files[] = {
    {"settings", [](const fs::path& root) { return root / "data" / SettingsStore::fileName; }, SettingsFile::maxBytes,
     [](Place& place) {
         fs::create_directories(place.file.parent_path());
         std::ofstream(place.file) << "{}";
         place.store = std::make_unique<SettingsStore>(place.file.parent_path(), place.credentials);
     },
     [](Place& place) {
         test::LogCapture log;
         SettingsStore store(place.file.parent_path(), place.credentials);
         return store.unreadableReason().value_or("") + "\n" + joined(log.lines());
     },
     [](Place& place) { place.store->update([](Settings& settings) { settings.userContext = "I write code."; }); }},
    {"preferences", [](const fs::path& root) { return root / "config" / "app" / "preferences.json"; },
     Preferences::maxFileBytes, [](Place&) {},
     [](Place& place) {
         test::LogCapture log;
         const Preferences preferences(place.root / "config", "app");
         return joined(log.lines());
     },
     [](Place& place) {
         test::LogCapture log;
         Preferences(place.root / "config", "app").setText("settings.pane", "storage");
     }},
    {"prompts", [](const fs::path& root) { return root / "Quillmere Prompts.json"; }, PromptsFile::maxFileBytes,
     [](Place& place) {
         fs::create_directories(place.root / "data");
         place.store = std::make_unique<SettingsStore>(place.root / "data", place.credentials);
     },
     [](Place& place) {
         const auto read = PromptsPaneModel(*place.store).read(place.file);
         return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "read";
     },
     [](Place& place) {
         EXPECT_EQ(PromptsPaneModel(*place.store).exportTo(place.file, PromptSections{allPromptSections.begin(), allPromptSections.end()}), std::nullopt);
     }},
    {"host manifest",
     [](const fs::path& root) { return HostManifest(root / "config").primaryURL(); }, HostManifest::maxFileBytes,
     [](Place&) {},
     [](Place& place) {
         test::LogCapture log;
         const HostManifest manifest(place.root / "config");
         // At start, then in the Web Clips pane.
         manifest.refreshStale(place.root / "app" / "quillmere-clip-host", "de.orvanto.Quillmere");
         std::string told = joined(log.lines());
         for (const auto& line : WebClipsPaneModel(manifest, place.root / "app" / "quillmere-clip-host", std::nullopt).stateLines())
             told += line.text + "\n";
         return told;
     },
     [](Place& place) { HostManifest(place.root / "config").connect(place.root / "app" / "quillmere-clip-host"); }},
    {"autostart entry",
     [](const fs::path& root) { return AutostartEntry(root / "config", executable).file(); }, AutostartEntry::maxFileBytes,
     [](Place& place) {
         fs::create_directories(place.root / "data");
         place.store = std::make_unique<SettingsStore>(place.root / "data", place.credentials);
     },
     [](Place& place) {
         const GeneralPaneModel pane(*place.store, AutostartEntry(place.root / "config", executable));
         return pane.launchError().value_or("");
     },
     [](Place& place) { AutostartEntry(place.root / "config", executable).enable(); }},
};

struct Tampering {
    const char* name;
    // Puts something at `at`, with whatever it points to in `outside`.
    void (*make)(const fs::path& at, const fs::path& outside, std::size_t maxBytes);
    const char* told; // a word of the reason given
};

void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

const Tampering tamperings[] = {
    {"a link to an outside file",
     [](const fs::path& at, const fs::path& outside, std::size_t) {
         writeText(outside / "file", "outside");
         fs::create_symlink(outside / "file", at);
     },
     "symbolic link"},
    {"a dangling link",
     [](const fs::path& at, const fs::path& outside, std::size_t) { fs::create_symlink(outside / "not-yet", at); },
     "symbolic link"},
    {"a FIFO", [](const fs::path& at, const fs::path&, std::size_t) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "FIFO"},
    {"a link to an outside FIFO",
     [](const fs::path& at, const fs::path& outside, std::size_t) {
         ASSERT_EQ(::mkfifo((outside / "fifo").c_str(), 0600), 0);
         fs::create_symlink(outside / "fifo", at);
     },
     "symbolic link"},
    {"a link to /dev/zero",
     [](const fs::path& at, const fs::path&, std::size_t) { fs::create_symlink("/dev/zero", at); }, "symbolic link"},
    {"an oversized file",
     [](const fs::path& at, const fs::path&, std::size_t maxBytes) { writeText(at, std::string(maxBytes + 1, ' ')); },
     "larger than"},
};

// Each entry of the folder with its kind, and the text of each regular file.
std::map<fs::path, std::string> snapshot(const fs::path& folder)
{
    std::map<fs::path, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status)) {
            std::ifstream in(entry.path());
            what += ":" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries.emplace(entry.path(), what);
    }
    return entries;
}

void PrintTo(const FileOfOurs& file, std::ostream* out) { *out << file.name; }
void PrintTo(const Tampering& tampering, std::ostream* out) { *out << tampering.name; }

class FilesOfOursTest : public test::Sandbox,
                        public testing::WithParamInterface<std::tuple<FileOfOurs, Tampering>> {};

TEST_P(FilesOfOursTest, isRefusedWithItsNameAndReasonAndReplacedWithoutTouchingTheOutside)
{
    const FileOfOurs& ours = std::get<0>(GetParam());
    const Tampering& tampering = std::get<1>(GetParam());
    Place place;
    place.root = sandbox();
    place.file = ours.file(sandbox());
    ours.prepare(place);

    const fs::path outside = sandbox() / "outside";
    fs::create_directories(outside);
    fs::create_directories(place.file.parent_path());
    fs::remove(place.file);
    tampering.make(place.file, outside, ours.maxBytes);
    const auto outsideBefore = snapshot(outside);

    const std::vector<fs::path> fifos{place.file, outside / "fifo"};
    const std::string told = test::withinDeadline("read", [&] { return ours.readAndTell(place); }, fifos);
    EXPECT_THAT(told, HasSubstr(place.file.string()));
    EXPECT_THAT(told, HasSubstr(tampering.told));

    test::withinDeadline("write", [&] { ours.write(place); }, fifos);
    struct stat info {};
    ASSERT_EQ(::lstat(place.file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, FilesOfOursTest, testing::Combine(testing::ValuesIn(files), testing::ValuesIn(tamperings)),
                         (test::nameOfCombination<FileOfOurs, Tampering>));

} // namespace
