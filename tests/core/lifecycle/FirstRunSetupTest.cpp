#include "core/lifecycle/FirstRunSetup.h"
#include "core/lifecycle/QuitDecision.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

class FirstRunSetupTest : public test::Sandbox {
protected:
    Preferences defaults() const { return Preferences(sandbox() / "config", "de.orvanto.Quillmere"); }
};

} // namespace

TEST_F(FirstRunSetupTest, aFirstStartWithoutSettingsIsPendingUntilCompleted)
{
    Preferences preferences = defaults();

    EXPECT_TRUE(FirstRunSetup::isPending(false, preferences));
    EXPECT_EQ(preferences.text("firstRunSetupState"), "pending");
    EXPECT_TRUE(FirstRunSetup::isPending(true, preferences)); // a settings file written meanwhile changes nothing

    FirstRunSetup::complete(preferences);
    ASSERT_TRUE(preferences.flush(test::patience));
    Preferences reopened = defaults();
    EXPECT_FALSE(FirstRunSetup::isPending(false, reopened));
}

TEST_F(FirstRunSetupTest, anEarlierUserWithSettingsIsNotSentThroughTheSetup)
{
    Preferences preferences = defaults();

    EXPECT_FALSE(FirstRunSetup::isPending(true, preferences));
    ASSERT_TRUE(preferences.flush(test::patience));
    EXPECT_EQ(defaults().text("firstRunSetupState"), "complete");
    EXPECT_FALSE(FirstRunSetup::isPending(false, preferences));
}

TEST_F(FirstRunSetupTest, anUnknownStoredStateCountsAsCompleteAndStays)
{
    Preferences preferences = defaults();
    preferences.setText("firstRunSetupState", "later");

    EXPECT_FALSE(FirstRunSetup::isPending(false, preferences));
    EXPECT_EQ(preferences.text("firstRunSetupState"), "later");
}

TEST(QuitDecisionTest, onlyTheQuitCommandOrAQuitRequestEndsTheProcess)
{
    EXPECT_EQ(classifyQuit(true, false), QuitDecision::terminate);
    EXPECT_EQ(classifyQuit(false, true), QuitDecision::terminate);
    EXPECT_EQ(classifyQuit(true, true), QuitDecision::terminate);
    EXPECT_EQ(classifyQuit(false, false), QuitDecision::hide);
}
