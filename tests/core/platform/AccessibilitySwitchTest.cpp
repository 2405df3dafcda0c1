#include "core/platform/AccessibilitySwitch.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// The session's switch, and a screen reader that may run.
struct FakeSession {
    bool enabled = false;
    bool screenReader = false;
    bool refuses = false;

    AccessibilitySwitch::Session session()
    {
        return {[this] { return enabled; },
                [this](bool to) {
                    if (!refuses)
                        enabled = to;
                    return !refuses;
                },
                [this] { return screenReader; }};
    }
};

mode_t permissions(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AccessibilitySwitchTest : public Sandbox {
protected:
    AccessibilitySwitch aRun() { return AccessibilitySwitch(desktop.session(), folder()); }
    std::filesystem::path folder() const { return sandbox() / "state" / "quillmere"; }

    FakeSession desktop;
};

} // namespace

TEST_F(AccessibilitySwitchTest, aRunTurnsBackOnlyWhatItTurnedOnAndLeavesItToAScreenReaderThatCameToNeedIt)
{
    struct Case {
        const char* name;
        bool onAtStart;
        bool refuses;
        bool screenReaderAtEnd;
        bool onWhileRunning;
        bool onAfterwards;
    };
    const Case cases[] = {
        {"off at the start", false, false, false, true, false},
        {"on at the start, someone else's", true, false, false, true, true},
        {"a screen reader came during the run", false, false, true, true, true},
        {"the session refuses", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder());
        desktop = FakeSession{c.onAtStart, false, c.refuses};
        AccessibilitySwitch run = aRun();
        run.switchOn();
        EXPECT_EQ(desktop.enabled, c.onWhileRunning);
        desktop.screenReader = c.screenReaderAtEnd;
        run.switchBack();
        EXPECT_EQ(desktop.enabled, c.onAfterwards);
        EXPECT_FALSE(run.isRecorded());
    }
}

TEST_F(AccessibilitySwitchTest, theRunAfterOneThatEndedWithoutTurningItBackTurnsItOffAtItsEnd)
{
    aRun().switchOn(); // and the run crashes

    AccessibilitySwitch next = aRun();
    next.switchOn();
    EXPECT_TRUE(desktop.enabled);
    next.switchBack();
    EXPECT_FALSE(desktop.enabled);
}

TEST_F(AccessibilitySwitchTest, anEndThatSkipsTheDestructorsTurnsItOffFromTheRecordAlone)
{
    aRun().switchOn();
    aRun().switchBack();
    EXPECT_FALSE(desktop.enabled);
}

TEST_F(AccessibilitySwitchTest, aSwitchLeftOnByACrashStaysOnForAScreenReaderThatNeedsItNow)
{
    aRun().switchOn();
    desktop.screenReader = true;
    AccessibilitySwitch next = aRun();
    next.switchOn();
    next.switchBack();
    EXPECT_TRUE(desktop.enabled);
    EXPECT_FALSE(next.isRecorded());
}

TEST_F(AccessibilitySwitchTest, theRecordIsAPrivateFileInAPrivateFolder)
{
    aRun().switchOn();
    EXPECT_EQ(permissions(folder() / AccessibilitySwitch::recordName), 0600u);
    EXPECT_EQ(permissions(folder()), 0700u);
}

TEST_F(AccessibilitySwitchTest, aLinkAtTheRecordsNameIsNeitherReadNorWrittenThrough)
{
    std::filesystem::create_directories(folder());
    const auto target = sandbox() / "elsewhere";
    std::ofstream(target) << "on\n";
    std::filesystem::create_symlink(target, folder() / AccessibilitySwitch::recordName);
    EXPECT_FALSE(aRun().isRecorded());

    aRun().switchOn();
    EXPECT_TRUE(aRun().isRecorded());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder() / AccessibilitySwitch::recordName)));
    EXPECT_EQ(contents(target), "on\n");
}

// The state folder is ours: a link in its place leads to a record of someone else's.
TEST_F(AccessibilitySwitchTest, aStateFolderThatIsALinkIsNeitherReadNorEmptied)
{
    const auto outside = sandbox() / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / AccessibilitySwitch::recordName) << "on\n";
    std::filesystem::create_directories(folder().parent_path());
    std::filesystem::create_directory_symlink(outside, folder());
    desktop.enabled = true;

    EXPECT_FALSE(aRun().isRecorded());
    aRun().switchBack();
    EXPECT_TRUE(desktop.enabled);
    EXPECT_EQ(contents(outside / AccessibilitySwitch::recordName), "on\n");
}

