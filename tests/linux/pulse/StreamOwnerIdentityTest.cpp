#include "linux/pulse/StreamOwnerIdentity.h"

#include "tests/linux/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

using namespace quillmere;

namespace {

const StreamOwnerIdentity identityWithNothingInstalled{AppIdentityResolver(DesktopEntries())};

struct OwnerCase {
    std::string name;
    AudioStreamOwner owner;
    std::string expected;
};

void PrintTo(const OwnerCase& c, std::ostream* out)
{
    *out << c.name;
}

class StreamOwnerBundleId : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(StreamOwnerBundleId, isTheIdentityOfTheProgramBehindTheStream)
{
    EXPECT_EQ(identityWithNothingInstalled.bundleId(GetParam().owner), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Owners, StreamOwnerBundleId, ::testing::Values(
    OwnerCase{"theTeamsClient", {std::nullopt, "teams", ""}, "com.microsoft.teams2"},
    OwnerCase{"teamsForLinux", {std::nullopt, "teams-for-linux", ""}, "com.microsoft.teams2"},
    OwnerCase{"theTeamsInsidersClient", {std::nullopt, "teams-insiders", ""}, "com.microsoft.teams2"},
    OwnerCase{"aBrowserWhoseTabsMayHoldCalls", {std::nullopt, "chromium", ""}, "com.google.Chrome"},
    OwnerCase{"anotherProgram", {std::nullopt, "arecord", ""}, "arecord"},
    OwnerCase{"theBinaryBeforeTheApplicationId", {std::nullopt, "teams", "org.example.Recorder"},
              "com.microsoft.teams2"},
    OwnerCase{"onlyAnApplicationId", {std::nullopt, "", "org.gnome.SoundRecorder"}, "org.gnome.SoundRecorder"},
    OwnerCase{"aWellKnownApplicationId", {std::nullopt, "", "com.microsoft.Teams"}, "com.microsoft.teams2"},
    OwnerCase{"nothingAtAll", {}, ""}
));

class StreamOwnerIdentityOfAProcess : public test::Sandbox {};

TEST_F(StreamOwnerIdentityOfAProcess, aStreamWithoutItsBinaryIsKnownByTheExecutableOfItsProcess)
{
    const auto program = sandbox() / "teams-for-linux";
    std::filesystem::copy_file("/bin/sleep", program);
    test::ChildProcess client({program.string(), "30"});
    EXPECT_EQ(identityWithNothingInstalled.bundleId({client.pid(), "", ""}), "com.microsoft.teams2");
}

TEST_F(StreamOwnerIdentityOfAProcess, ourOwnStreamIsThisApplication)
{
    EXPECT_EQ(identityWithNothingInstalled.bundleId({::getpid(), "quillmere_linux_tests", ""}), "de.orvanto.Quillmere");
}

} // namespace
