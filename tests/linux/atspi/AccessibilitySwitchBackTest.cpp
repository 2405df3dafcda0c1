#include "linux/atspi/AccessibilityBus.h"
#include "linux/atspi/SessionAccessibility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace quillmere;

namespace {

// What a run that crashed leaves behind: the session's accessibility on, and the record in the state
// folder that Quillmere switched it on. The file's name and text are what an earlier version left.
class AccessibilitySwitchBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* state = std::getenv("XDG_STATE_HOME");
        ASSERT_NE(state, nullptr) << "run inside scripts/desktop-session";
        record = std::filesystem::path(state) / "quillmere" / "accessibility-switched-on";
        std::filesystem::create_directories(record.parent_path());
        std::ofstream(record) << "on\n";
        ASSERT_TRUE(AccessibilityBus::setEnabled(true, deadline()));
        ASSERT_TRUE(AccessibilityBus::isEnabled(deadline()));
    }

    void TearDown() override
    {
        std::filesystem::remove(record);
        AccessibilityBus::setEnabled(false, deadline());
    }

    static AccessibilityBus::Clock::time_point deadline() { return AccessibilityBus::Clock::now() + std::chrono::seconds(5); }

    std::filesystem::path record;
};

} // namespace

TEST_F(AccessibilitySwitchBackTest, theRunAfterACrashSwitchesAccessibilityOffWhenItsSwitchGoes)
{
    {
        SessionAccessibility accessibility;
    }
    EXPECT_FALSE(AccessibilityBus::isEnabled(deadline()));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(AccessibilitySwitchBackTest, anEndThatSkipsTheDestructorsSwitchesItOffFromTheRecord)
{
    SessionAccessibility::switchBackRecorded();
    EXPECT_FALSE(AccessibilityBus::isEnabled(deadline()));
}
