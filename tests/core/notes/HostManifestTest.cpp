#include "core/base/Json.h"
#include "core/base/OwnFile.h"
#include "core/base/ReadFile.h"
#include "core/base/Sha256.h"
#include "core/notes/HostManifest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;
using Browser = HostManifest::Browser;
using State = HostManifest::State;

namespace {

class HostManifestTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        manifests.emplace(sandbox() / "config");
        ourHost = application("ours", "de.orvanto.Quillmere");
    }

    // An application folder holding bundle.json with the id and an executable clip host; returns the host.
    std::filesystem::path application(const std::string& folder, const std::string& id)
    {
        const auto root = sandbox() / "apps" / folder;
        std::filesystem::create_directories(root);
        OwnFile::replace(root / "bundle.json", R"({"id":")" + id + R"(","name":"Quillmere","version":"1"})");
        const auto host = root / HostManifest::hostRelativePath;
        OwnFile::replace(host, "#!/bin/sh\n", 0755);
        return host;
    }

    void write(Browser browser, const std::string& text)
    {
        const auto file = manifests->manifestURL(browser);
        std::filesystem::create_directories(file.parent_path());
        OwnFile::replace(file, text);
    }

    void name(Browser browser, const std::filesystem::path& host) { write(browser, HostManifest::manifest(host)); }

    std::vector<bool> present() const
    {
        std::vector<bool> found;
        for (const auto& file : manifests->manifestURLs())
            found.push_back(std::filesystem::exists(file));
        return found;
    }

    std::optional<HostManifest> manifests;
    std::filesystem::path ourHost;
};

std::string base64Decoded(const std::string& text)
{
    std::string out(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return {};
    const auto padding = static_cast<std::size_t>(std::count(text.end() - 2, text.end(), '='));
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

} // namespace

TEST_F(HostManifestTest, liesInTheNativeMessagingFoldersOfChromeChromiumAndBrave)
{
    EXPECT_THAT(manifests->manifestURLs(),
                ::testing::ElementsAre(sandbox() / "config/google-chrome/NativeMessagingHosts/de.orvanto.quillmere.json",
                                       sandbox() / "config/chromium/NativeMessagingHosts/de.orvanto.quillmere.json",
                                       sandbox() / "config/BraveSoftware/Brave-Browser/NativeMessagingHosts/de.orvanto.quillmere.json"));
    EXPECT_EQ(manifests->primaryURL(), manifests->manifestURL(Browser::googleChrome));
}

TEST_F(HostManifestTest, namesTheHostForOurExtensionWithSortedKeysAndSlashesUnescaped)
{
    const std::string text = HostManifest::manifest("/opt/quillmere/quillmere-clip-host");

    EXPECT_THAT(text, ::testing::HasSubstr("\"chrome-extension://" + std::string(HostManifest::extensionID) + "/\""));
    EXPECT_THAT(text, ::testing::ContainsRegex("allowed_origins.*description.*name.*path.*type"));
    EXPECT_EQ(Json::parse(text), Json::parse(R"({"allowed_origins":["chrome-extension://)"
                                              + std::string(HostManifest::extensionID)
                                              + R"(/"],"description":"Quillmere web clips","name":"de.orvanto.quillmere",)"
                                                R"("path":"/opt/quillmere/quillmere-clip-host","type":"stdio"})"));
}

TEST_F(HostManifestTest, connectsEveryBrowserOwnerOnlyAndDisconnectsThemAll)
{
    manifests->connect(ourHost);
    EXPECT_THAT(present(), ::testing::Each(true));
    struct stat info{};
    ASSERT_EQ(::stat(manifests->manifestURL(Browser::brave).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::connected, {}}));

    manifests->disconnect();
    manifests->disconnect();
    EXPECT_THAT(present(), ::testing::Each(false));
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::notConnected, {}}));
}

TEST_F(HostManifestTest, stopsConnectingAtTheFirstFolderItCannotWrite)
{
    std::filesystem::create_directories(sandbox() / "config");
    OwnFile::replace(sandbox() / "config/chromium", "a file where a folder belongs");

    EXPECT_THROW(manifests->connect(ourHost), std::system_error);
    EXPECT_THAT(present(), ::testing::ElementsAre(true, false, false));
}

TEST_F(HostManifestTest, showsTheHostAnotherApplicationInstalled)
{
    const auto other = application("other", "org.example.Clipper");
    name(Browser::googleChrome, other);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::otherApp, other.string()}));
}

TEST_F(HostManifestTest, takesAPathThroughASymbolicLinkAsTheSameHost)
{
    std::filesystem::create_directory_symlink(ourHost.parent_path(), sandbox() / "linked");
    name(Browser::googleChrome, sandbox() / "linked" / HostManifest::hostRelativePath);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost).kind, State::Kind::connected);
}

// Chrome's manifest is not a file of ours to read: the pane and the start say which file and why, the
// start goes on with the other browsers' manifests, and the rewrite replaces it without waiting on it.
TEST_F(HostManifestTest, aManifestThatIsNotAFileOfOursIsToldAndReplaced)
{
    const auto chrome = manifests->primaryURL();
    std::filesystem::create_directories(chrome.parent_path());
    ASSERT_EQ(::mkfifo(chrome.c_str(), 0600), 0);
    name(Browser::brave, ourHost);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::unreadable, chrome.string() + " is a FIFO"}));

    LogCapture log;
    EXPECT_TRUE(manifests->refreshStale(ourHost, "de.orvanto.Quillmere"));
    EXPECT_THAT(log.lines(),
                ::testing::ElementsAre("Quillmere: reading the host manifest failed: " + chrome.string() + " is a FIFO"));
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::connected, {}}));
}

TEST_F(HostManifestTest, tellsWhatEachBrowsersManifestSays)
{
    name(Browser::googleChrome, ourHost);
    const auto chromium = manifests->manifestURL(Browser::chromium);
    std::filesystem::create_directories(chromium.parent_path());
    ASSERT_EQ(::mkfifo(chromium.c_str(), 0600), 0);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost), (State{State::Kind::connected, {}}));
    EXPECT_EQ(manifests->state(Browser::chromium, ourHost), (State{State::Kind::unreadable, chromium.string() + " is a FIFO"}));
    EXPECT_EQ(manifests->state(Browser::brave, ourHost), (State{State::Kind::notConnected, {}}));
}

TEST_F(HostManifestTest, readsAManifestWithoutATextPathAsNoManifest)
{
    for (const char* text : {"{not json", "[\"/opt/host\"]", R"({"name":"de.orvanto.quillmere"})", R"({"path":7})", ""}) {
        write(Browser::googleChrome, text);
        EXPECT_EQ(manifests->installedPath(), std::nullopt) << text;
    }
}

TEST_F(HostManifestTest, decidesAtStartWhichManifestsToRewrite)
{
    const auto other = application("other", "org.example.Clipper");
    const auto secondCopy = application("copy", "de.orvanto.Quillmere");
    const struct {
        const char* what;
        std::optional<std::filesystem::path> chrome;
        std::optional<std::filesystem::path> brave;
        bool stale;
    } cases[] = {
        {"no manifest", std::nullopt, std::nullopt, false},
        {"ours in Chrome's", ourHost, std::nullopt, false},
        {"ours in Brave's only", std::nullopt, ourHost, true},
        {"a host that is gone", sandbox() / "apps/gone/quillmere-clip-host", std::nullopt, true},
        {"another copy of this application", secondCopy, std::nullopt, true},
        {"another application", other, std::nullopt, false},
        {"another application in Brave's only", std::nullopt, other, false},
    };
    for (const auto& c : cases) {
        manifests->disconnect();
        if (c.chrome)
            name(Browser::googleChrome, *c.chrome);
        if (c.brave)
            name(Browser::brave, *c.brave);
        EXPECT_EQ(manifests->isStale(ourHost, "de.orvanto.Quillmere"), c.stale) << c.what;
    }
}

TEST_F(HostManifestTest, rewritesEveryManifestWhenOnlyBravesNamesThisHost)
{
    name(Browser::brave, ourHost);
    EXPECT_EQ(manifests->state(Browser::googleChrome, ourHost).kind, State::Kind::notConnected);

    EXPECT_TRUE(manifests->refreshStale(ourHost, "de.orvanto.Quillmere"));
    EXPECT_THAT(present(), ::testing::Each(true));
    EXPECT_EQ(manifests->installedPath(), ourHost.string());
}

TEST_F(HostManifestTest, leavesACurrentManifestAlone)
{
    name(Browser::googleChrome, ourHost);
    EXPECT_FALSE(manifests->refreshStale(ourHost, "de.orvanto.Quillmere"));
    EXPECT_THAT(present(), ::testing::ElementsAre(true, false, false));
}

TEST_F(HostManifestTest, logsARewriteThatFails)
{
    LogCapture log;
    name(Browser::brave, ourHost);
    OwnFile::replace(sandbox() / "config/google-chrome", "a file where a folder belongs");

    EXPECT_FALSE(manifests->refreshStale(ourHost, "de.orvanto.Quillmere"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], ::testing::StartsWith("Quillmere: rewriting the host manifest failed: "));
}

TEST(HostManifestExtension, allowsTheExtensionWhosePublicKeyTheManifestCarries)
{
    const auto extension = std::filesystem::path(QUILLMERE_TEST_DATA_DIR).parent_path().parent_path() / "extension";
    const auto manifest = Json::parse(readFile(extension / "manifest.json"));
    ASSERT_TRUE(manifest && manifest->contains("key"));
    const std::string key = base64Decoded((*manifest)["key"].get<std::string>());
    ASSERT_FALSE(key.empty());

    // Chromium's identifier: the first 32 hexadecimal digits of the key's SHA-256, each written a to p.
    std::string id = hexDigits(sha256(key)).substr(0, 32);
    for (char& digit : id)
        digit = static_cast<char>('a' + (digit <= '9' ? digit - '0' : digit - 'a' + 10));
    EXPECT_EQ(id, HostManifest::extensionID);
    EXPECT_EQ(HostManifest::allowedOrigin(), "chrome-extension://" + id + "/");
}

// Each browser's hosts folder is ours: a link in its place leads to a folder that is not.
TEST_F(HostManifestTest, aHostsFolderThatIsALinkIsNeitherReadNorEmptied)
{
    const auto outside = sandbox() / "outside";
    std::filesystem::create_directories(outside);
    const auto theirs = outside / (std::string(HostManifest::hostName) + ".json");
    OwnFile::replace(theirs, HostManifest::manifest(ourHost));
    const auto chromium = manifests->manifestURL(Browser::chromium).parent_path();
    std::filesystem::create_directories(chromium.parent_path());
    std::filesystem::create_directory_symlink(outside, chromium);
    name(Browser::googleChrome, ourHost);

    EXPECT_EQ(manifests->state(Browser::chromium, ourHost),
              (State{State::Kind::unreadable, chromium.string() + " is a symbolic link"}));
    try {
        manifests->disconnect();
        ADD_FAILURE() << "removed through a link";
    } catch (const OwnFile::Refused& refused) {
        EXPECT_EQ(refused.reason(), OwnFile::Refused::Reason::link);
    }
    EXPECT_TRUE(std::filesystem::exists(theirs));
    EXPECT_THAT(present(), ::testing::ElementsAre(false, true, false));
}
