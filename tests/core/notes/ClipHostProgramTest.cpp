// The clip host as the browser runs it: a child process with pipes, in a temporary home.
#include "core/base/OwnFile.h"
#include "core/notes/ClipMessage.h"
#include "core/notes/HostManifest.h"
#include "core/notes/NativeMessaging.h"
#include "core/platform/Preferences.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectorySocket.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/Sandbox.h"
#include "tests/support/UnreadableSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace quillmere;
using namespace quillmere::test;

namespace {

const std::filesystem::path bundledHost = std::filesystem::path(QUILLMERE_BUNDLE_DIR) / HostManifest::hostRelativePath;

struct HostRun {
    std::string output;
    std::string errors;
    int status = -1;
};

std::string reply(const std::string& json)
{
    return NativeMessaging::frame(json);
}

std::string refusal(const std::string& code, const std::string& message)
{
    return reply(R"({"error":")" + code + R"(","message":")" + message + R"("})");
}

std::string clipFrame(const std::string& url = "https://a.example/page", const std::string& title = "A page")
{
    const double now = static_cast<double>(epochMillis(Instant(std::chrono::system_clock::now())));
    return NativeMessaging::frame(ClipMessage{url, title, "# A page", now, ClipBrowser::chrome}.json());
}

class ClipHostProgramTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        std::filesystem::create_directories(home());
        Preferences(config(), "de.orvanto.Quillmere").setText(DataDirectory::defaultsKey, data().string());
    }

    std::filesystem::path home() const { return sandbox() / "home"; }
    std::filesystem::path config() const { return sandbox() / "config"; }
    std::filesystem::path data() const { return sandbox() / "data"; }

    // Runs the program with the arguments after its own path, feeding it `input`; the browser's origin
    // argument comes first unless the arguments are given whole.
    HostRun run(const std::filesystem::path& program, std::vector<std::string> arguments, const std::string& input)
    {
        arguments.insert(arguments.begin(), program.string());
        std::vector<std::string> environment{"HOME=" + home().string(), "XDG_CONFIG_HOME=" + config().string()};
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry(*variable);
            if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME="))
                environment.push_back(entry);
        }
        int in[2], out[2], err[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, in[0], 0);
        posix_spawn_file_actions_adddup2(&files, out[1], 1);
        posix_spawn_file_actions_adddup2(&files, err[1], 2);
        posix_spawn_file_actions_addchdir_np(&files, sandbox().c_str());
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, pointers(arguments).data(),
                                        pointers(environment).data());
        posix_spawn_file_actions_destroy(&files);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        HostRun result;
        if (spawned == 0) {
            for (std::size_t done = 0; done < input.size();) {
                const ssize_t written = ::write(in[1], input.data() + done, input.size() - done);
                if (written <= 0)
                    break;
                done += static_cast<std::size_t>(written);
            }
        }
        ::close(in[1]);
        collect(out[0], err[0], result);
        if (spawned == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return result;
    }

    HostRun run(std::vector<std::string> arguments, const std::string& input)
    {
        return run(bundledHost, std::move(arguments), input);
    }

    std::int64_t storedClips(const std::filesystem::path& folder)
    {
        return queryInt(*AppDatabase::open(folder), "SELECT count(*) FROM web_clips");
    }

private:
    static std::vector<char*> pointers(std::vector<std::string>& texts)
    {
        std::vector<char*> out;
        for (auto& text : texts)
            out.push_back(text.data());
        out.push_back(nullptr);
        return out;
    }

    static void collect(int output, int errors, HostRun& result)
    {
        pollfd readable[] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
        std::string* targets[] = {&result.output, &result.errors};
        int open = 2;
        while (open > 0 && ::poll(readable, 2, 10'000) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (readable[i].fd < 0 || !readable[i].revents)
                    continue;
                char buffer[4096];
                const ssize_t got = ::read(readable[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    targets[i]->append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    ::close(readable[i].fd);
                    readable[i].fd = -1;
                    --open;
                }
            }
        }
        for (const auto& end : readable)
            if (end.fd >= 0)
                ::close(end.fd);
    }
};

const std::string origin = HostManifest::allowedOrigin();

} // namespace

TEST_F(ClipHostProgramTest, storesAClipTellsTheApplicationAndAnswersOk)
{
    DataDirectory::prepare(data());
    DataDirectorySocket::Listener application(data());

    const HostRun result = run({origin}, clipFrame());

    EXPECT_EQ(result.output, reply(R"({"ok":true})"));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(application.receive(), "de.orvanto.Quillmere.clip-stored");
    EXPECT_EQ(storedClips(data()), 1);
}

TEST_F(ClipHostProgramTest, aStoredClipIsReadBackAfterTheHostExitedThoughItsLogIsLeftUncheckpointed)
{
    ASSERT_EQ(run({origin}, clipFrame("https://a.example/kept")).output, reply(R"({"ok":true})"));
    EXPECT_GT(std::filesystem::file_size(data() / "quillmere.db-wal"), 0u);

    const std::string byUrl = "SELECT count(*) FROM web_clips WHERE url = 'https://a.example/kept'";
    {
        SQLite::Database fresh((data() / AppDatabase::fileName).string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(fresh.execAndGet(byUrl).getInt(), 1);
    }
    EXPECT_EQ(queryInt(*AppDatabase::open(data()), byUrl), 1);
}

TEST_F(ClipHostProgramTest, answersEveryFailureWithItsRefusalAndExitsCleanly)
{
    std::string missingBrowser = R"({"url":"https://a.example/","title":"t","markdown":"m"})";
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;
    } cases[] = {
        {{origin}, clipFrame("chrome://settings"), refusal("unclippable", "This page cannot be clipped")},
        {{origin}, "", refusal("store-failed", "Quillmere could not read the clip: Message length missing")},
        {{origin}, std::string("\x0a\0\0\0", 4) + "7 bytes",
         refusal("store-failed", "Quillmere could not read the clip: Message ended after 7 of 10 bytes")},
        {{origin}, std::string("\x01\0\0\x04", 4) + "{}",
         refusal("store-failed", "Quillmere could not read the clip: Message of 67108865 bytes is longer than the "
                                 "limit of 67108864 bytes")},
        {{origin}, NativeMessaging::frame(missingBrowser), refusal("store-failed", "Quillmere could not read the clip")},
        {{"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, clipFrame(),
         refusal("store-failed", "Quillmere takes clips only from its own extension")},
        {{}, clipFrame(), refusal("store-failed", "Quillmere takes clips only from its own extension")},
    };
    for (const auto& c : cases) {
        const HostRun result = run(c.arguments, c.input);
        EXPECT_EQ(result.output, c.expected) << c.expected;
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(storedClips(data()), 0);
}

TEST_F(ClipHostProgramTest, answersABodyThatEndsInsideACharacterOrAValueAsUnreadable)
{
    const std::string valid = ClipMessage{"https://a.example/", "A page", "# A page", {}, ClipBrowser::chrome}.json();
    const std::string bodies[] = {"{\"Europe:Copenh\xF1", "{;", valid + "\xF1", valid.substr(0, valid.size() - 2) + "\xF1"};
    for (const std::string& body : bodies) {
        const HostRun result = run({origin}, NativeMessaging::frame(body));
        EXPECT_EQ(result.output, refusal("store-failed", "Quillmere could not read the clip")) << body;
        EXPECT_EQ(result.errors, "") << body;
        EXPECT_EQ(result.status, 0) << body;
    }
    EXPECT_EQ(storedClips(data()), 0);
}

TEST_F(ClipHostProgramTest, touchesNoDataFolderForAForeignOrigin)
{
    run({"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, clipFrame());
    EXPECT_FALSE(std::filesystem::exists(data()));
}

TEST_F(ClipHostProgramTest, takesTheFirstDataDirectoryGivenWithATildeForTheHome)
{
    const HostRun result = run({origin, "--data-directory", "~/first", "--data-directory", "~/second"}, clipFrame());

    EXPECT_EQ(result.output, reply(R"({"ok":true})"));
    EXPECT_EQ(storedClips(home() / "first"), 1);
    EXPECT_FALSE(std::filesystem::exists(home() / "second"));
    EXPECT_EQ(std::filesystem::status(home() / "first").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ClipHostProgramTest, ignoresADataDirectoryOptionWithoutAFolder)
{
    EXPECT_EQ(run({origin, "--data-directory"}, clipFrame()).output, reply(R"({"ok":true})"));
    EXPECT_EQ(storedClips(data()), 1);
}

TEST_F(ClipHostProgramTest, outsideAnApplicationStoresOnlyIntoAGivenFolderAndTellsNobody)
{
    const auto loose = sandbox() / "loose" / "quillmere-clip-host";
    std::filesystem::create_directories(loose.parent_path());
    std::filesystem::copy_file(bundledHost, loose);
    DataDirectory::prepare(data());
    DataDirectorySocket::Listener application(data());

    EXPECT_EQ(run(loose, {origin}, clipFrame()).output, refusal("store-failed", "The clip host is not inside Quillmere"));
    EXPECT_EQ(run(loose, {origin, "--data-directory", data().string()}, clipFrame()).output, reply(R"({"ok":true})"));
    EXPECT_EQ(storedClips(data()), 1);
    EXPECT_EQ(application.receive(), std::nullopt);
}

TEST_F(ClipHostProgramTest, startedThroughALinkBelongsToTheApplicationItLeadsInto)
{
    const auto link = sandbox() / "quillmere-clip-host";
    std::filesystem::create_symlink(bundledHost, link);
    DataDirectory::prepare(data());
    DataDirectorySocket::Listener application(data());

    EXPECT_EQ(run(link, {origin}, clipFrame()).output, reply(R"({"ok":true})"));
    EXPECT_EQ(application.receive(), "de.orvanto.Quillmere.clip-stored");
}

TEST_F(ClipHostProgramTest, answersADataFolderItCannotUse)
{
    OwnFile::replace(sandbox() / "taken", "a file where the folder belongs");

    const HostRun result = run({origin, "--data-directory", (sandbox() / "taken").string()}, clipFrame());

    EXPECT_EQ(result.output, refusal("store-failed", "Opening the Quillmere database failed: Data directory not writable: "
                                                         + (sandbox() / "taken").string()));
    EXPECT_EQ(result.status, 0);
}

TEST_F(ClipHostProgramTest, preparesTheDataFolderBeforeReadingTheClip)
{
    run({origin}, NativeMessaging::frame("{}"));
    EXPECT_TRUE(std::filesystem::exists(data() / AppDatabase::fileName));
}

TEST_F(ClipHostProgramTest, storesNoClipWhileTheSettingsCannotBeRead)
{
    DataDirectory::prepare(data());
    const std::string unreadable = refusal("store-failed", "Quillmere cannot read its settings, so it stores no clips "
                                                           "until they are repaired in Quillmere's settings");
    for (const auto& [name, text] : unreadableSettingsFiles()) {
        writeSettingsFile(data(), text);
        for (const std::string& frame : {clipFrame(blockedUrl), clipFrame("https://a.example/page", blockedTitle),
                                         clipFrame()})
            EXPECT_EQ(run({origin}, frame).output, unreadable) << name;
    }
    EXPECT_EQ(storedClips(data()), 0);
}

TEST_F(ClipHostProgramTest, refusesPrivatePagesByTheRulesOfTheSettingsFile)
{
    DataDirectory::prepare(data());
    writeSettingsFile(data(), readableSettingsWithPrivateRules());
    const std::string blocked = refusal("private", "Blocked by a private rule");

    EXPECT_EQ(run({origin}, clipFrame(blockedUrl)).output, blocked);
    EXPECT_EQ(run({origin}, clipFrame("https://a.example/page", blockedTitle)).output, blocked);
    EXPECT_EQ(run({origin}, clipFrame()).output, reply(R"({"ok":true})"));
    EXPECT_EQ(storedClips(data()), 1);
}
