#include "app/shell/AppStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

TEST(AppStatusTest, takesTheFirstRuleThatHoldsAndNamesIt)
{
    const Instant later = instantFromEpochSeconds(2'000'000'000.0);
    const std::optional<std::string> unstored = "/data/shots is a symbolic link";
    const std::optional<std::string> unsaved = "a new todo, set aside in /data/kept: the disk is on fire";
    struct Case {
        AppStatus::Inputs inputs;
        std::string text;
    };
    const std::vector<Case> cases{
        {{true, true, true, false, false, later}, "Data folder in use"},
        {{false, true, true, false, false, later}, "Data directory not writable"},
        {{false, false, true, false, false, later, true}, "Setup not finished"},
        {{false, false, false, false, false, later, true}, "Settings file unreadable: no screenshots"},
        {{false, false, false, false, false, later}, "Missing permission: Accessibility"},
        {{false, false, false, true, false, later}, "Missing permission: Screen Recording"},
        {{false, false, false, true, true, later}, "Paused until 09:30"},
        {{false, false, false, true, false, std::nullopt, false, unstored}, "Missing permission: Screen Recording"},
        {{false, false, false, true, true, later, false, unstored}, "Paused until 09:30"},
        {{false, false, false, true, true, std::nullopt, false, unstored},
         "Screenshots cannot be stored: /data/shots is a symbolic link"},
        {{false, false, false, true, false, std::nullopt, false, unstored, unsaved}, "Missing permission: Screen Recording"},
        {{false, false, false, true, true, later, false, unstored, unsaved}, "Paused until 09:30"},
        {{false, false, false, true, true, std::nullopt, false, unstored, unsaved},
         "Not saved: a new todo, set aside in /data/kept: the disk is on fire"},
        {{false, false, false, true, true, std::nullopt}, "Tracking"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(AppStatus::of(each.inputs).menuText("09:30"), each.text);
}

TEST(AppStatusTest, carriesThePauseEndWhenPaused)
{
    const Instant later = instantFromEpochSeconds(2'000'000'000.0);
    const AppStatus status = AppStatus::of({false, false, false, true, true, later});
    EXPECT_EQ(status.kind, AppStatus::Kind::paused);
    EXPECT_EQ(status.pausedUntil, later);
}

} // namespace
