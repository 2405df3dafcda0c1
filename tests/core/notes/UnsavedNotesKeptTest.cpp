// What a restore would store, read before it runs so that the windows can show it: the reading changes
// nothing, and leaves to the restore whatever it sets aside.
#include "core/base/Json.h"
#include "core/notes/UnsavedNotes.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace quillmere {
namespace {

namespace fs = std::filesystem;

const Instant keptAt = instantFromEpochSeconds(1'765'029'900);

class UnsavedNotesKeptTest : public test::Sandbox {
protected:
    fs::path file() const { return sandbox() / UnsavedNotes::fileName; }

    static void put(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    static std::string contents(const fs::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The names in the folder, to show that nothing was set aside, removed or added.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(sandbox()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(UnsavedNotesKeptTest, readsWhatARestoreWouldStoreInItsOrderAndChangesNothing)
{
    const Json::Value tick = {{"kind", "todoTick"}, {"sourceId", 4}};
    UnsavedNotes::keep(sandbox(), {{keptAt, u"Plan", u"typed", 4}}, {tick});
    // A keep cut short left a temporary file beside it: the restore takes it up after the file.
    put(sandbox() / "unsaved-notes.json.Ab3dE9", R"([{"createdAt": 1765029960000, "title": "", "body": "left"}])");
    const std::string kept = contents(file());
    const auto before = names();

    const std::vector<UnsavedNotes::Entry> entries = UnsavedNotes::kept(sandbox(), sandbox());

    ASSERT_EQ(entries.size(), 3u);
    Json::Value write = std::get<UnsavedNotes::Write>(entries[0]);
    write.erase("keptId");
    EXPECT_EQ(write, tick);
    EXPECT_EQ(std::get<UnsavedNotes::Note>(entries[1]), (UnsavedNotes::Note{keptAt, u"Plan", u"typed", 4}));
    EXPECT_EQ(std::get<UnsavedNotes::Note>(entries[2]), (UnsavedNotes::Note{keptAt + Seconds(60), u"", u"left"}));
    EXPECT_EQ(contents(file()), kept);
    EXPECT_EQ(names(), before);
}

TEST_F(UnsavedNotesKeptTest, leavesOutWhatTheRestoreSetsAsideWithoutSettingItAside)
{
    put(file(), R"([{"createdAt": 253402300800000, "title": "", "body": "far"},
                    {"createdAt": 1765029900000, "title": "", "body": "near"}])");
    put(sandbox() / "unsaved-notes.json.x7Yz0Q", R"([{"createdAt": 17650)");
    const auto before = names();

    const std::vector<UnsavedNotes::Entry> entries = UnsavedNotes::kept(sandbox(), sandbox());

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::get<UnsavedNotes::Note>(entries[0]).body, u"near");
    EXPECT_EQ(names(), before);
}

TEST_F(UnsavedNotesKeptTest, readsNothingThroughAFolderThatIsALinkOrMissing)
{
    const fs::path outside = sandbox() / "outside";
    fs::create_directories(outside);
    UnsavedNotes::keep(outside, {{keptAt, u"", u"someone else's"}});
    fs::create_directories(sandbox() / "state");
    fs::create_directory_symlink(outside, sandbox() / "state" / "quillmere");

    EXPECT_TRUE(UnsavedNotes::kept(sandbox() / "state", sandbox() / "state" / "quillmere").empty());
    EXPECT_TRUE(UnsavedNotes::kept(sandbox() / "state", sandbox() / "state" / "missing").empty());
}

} // namespace
} // namespace quillmere
