#include "linux/proc/ProcessIdentity.h"

#include "tests/linux/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmere;

namespace {

const AppIdentityResolver nothingInstalled{DesktopEntries()};

TEST(ProcessIdentity, ourOwnProcessIsThisApplication)
{
    EXPECT_EQ(ProcessIdentity::of(nothingInstalled, ::getpid()), AppIdentity::quillmere());
}

TEST(ProcessIdentity, anotherProcessIsKnownByItsExecutable)
{
    test::ChildProcess sleeper({"sleep", "30"});
    EXPECT_EQ(ProcessIdentity::clues(sleeper.pid()).binary, "sleep");
    EXPECT_EQ(ProcessIdentity::of(nothingInstalled, sleeper.pid()), (AppIdentity{"sleep", "sleep"}));
}

TEST(ProcessIdentity, aBinaryNamedByTheCallerWinsOverProc)
{
    test::ChildProcess sleeper({"sleep", "30"});
    EXPECT_EQ(ProcessIdentity::of(nothingInstalled, sleeper.pid(), {.binary = "teams-for-linux"})->bundleId,
              AppIdentity::teamsBundleId);
}

TEST(ProcessIdentity, anExitedProcessIsNotRunning)
{
    test::ChildProcess done({"true"});
    const pid_t pid = done.pid();
    done.wait();
    EXPECT_FALSE(ProcessIdentity::isRunning(pid));
    EXPECT_TRUE(ProcessIdentity::isRunning(::getpid()));
}

} // namespace
