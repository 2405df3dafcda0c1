#include "core/settings/SettingsStore.h"

#include "core/base/ReadFile.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/UnreadableSettings.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <functional>
#include <thread>
#include <vector>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SettingsStoreTest : public test::Sandbox {
protected:
    std::filesystem::path file() const { return sandbox() / "settings.json"; }
    std::string fileText() const { return readFile(file()); }
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }

    test::FakeCredentialStore credentials;
};

} // namespace

TEST_F(SettingsStoreTest, withoutAFileUsesDefaultsAndWritesNothingUntilTheFirstChange)
{
    SettingsStore store(sandbox(), credentials);
    EXPECT_EQ(store.settings(), Settings());
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_FALSE(std::filesystem::exists(file()));

    store.update([](Settings& settings) { settings.retentionDays = 30; });
    struct stat info{};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(SettingsStore::read(sandbox()).retentionDays, 30);
}

TEST_F(SettingsStoreTest, writesTheWholeRecordSortedWithEscapedSlashesAndReadsItBack)
{
    Settings changed;
    changed.llmBaseURL = "http://localhost:8080/v1";
    changed.pausedUntil = instantFromEpochSeconds(1741336200.75);
    changed.noteHotkey.reset();
    {
        SettingsStore store(sandbox(), credentials);
        store.setSettings(changed);
    }
    const std::string text = fileText();
    EXPECT_THAT(text, HasSubstr(R"("llmBaseURL": "http:\/\/localhost:8080\/v1")"));
    EXPECT_THAT(text, HasSubstr(R"("pausedUntil": "2025-03-07T08:30:00Z")"));
    EXPECT_THAT(text, HasSubstr(R"("noteHotkey": null)"));
    EXPECT_LT(text.find("\"analysisPrompt\""), text.find("\"captureActiveWindowOnly\""));

    changed.pausedUntil = instantFromEpochSeconds(1741336200);
    SettingsStore reopened(sandbox(), credentials);
    EXPECT_EQ(reopened.settings(), changed);
}

TEST_F(SettingsStoreTest, anUndecodableFileGivesDefaultsAndStaysAsItIsThroughChanges)
{
    for (const std::string& text : {std::string("not json"), std::string(R"([{"idleThresholdSeconds": 300}])")}) {
        writeFile(text);
        test::LogCapture log;
        SettingsStore store(sandbox(), credentials);
        EXPECT_EQ(store.settings(), Settings());
        EXPECT_TRUE(store.loadedFromInvalidFile());
        EXPECT_EQ(SettingsStore::read(sandbox()), Settings());

        int notified = 0;
        const auto observation = store.observe([&](const auto&) { ++notified; });
        store.update([](Settings& settings) { settings.idleThresholdSeconds = 600; });
        EXPECT_EQ(store.settings().idleThresholdSeconds, 600);
        EXPECT_EQ(notified, 1);
        // Overwriting it would lose the private rules it may hold for good.
        EXPECT_TRUE(store.loadedFromInvalidFile());
        EXPECT_EQ(fileText(), text);
        EXPECT_FALSE(std::filesystem::exists(sandbox() / SettingsStore::keptFileName));
    }
}

TEST_F(SettingsStoreTest, readsNoUsableRecordFromAFileThatIsNotJson)
{
    for (const auto& [name, text] : test::unreadableSettingsFiles()) {
        SCOPED_TRACE(name);
        writeFile(text);
        test::LogCapture log;
        EXPECT_EQ(SettingsStore::readUsable(sandbox()), std::nullopt);
        EXPECT_EQ(SettingsStore(sandbox(), credentials).loadedFromInvalidFile(), true);
    }
}

TEST_F(SettingsStoreTest, readsAUsableRecordWithoutAFileAndDespiteOneUndecodableValue)
{
    EXPECT_EQ(SettingsStore::readUsable(sandbox()), Settings());
    writeFile(R"({"retentionDays": "thirty", "maxImageEdge": 1200})");
    test::LogCapture log;
    const auto settings = SettingsStore::readUsable(sandbox());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->maxImageEdge, 1200);
}

TEST_F(SettingsStoreTest, startingFromDefaultsKeepsTheUnreadableFileAsideAndTellsObservers)
{
    const std::string text = test::unreadableSettingsFiles().front().text;
    writeFile(text);
    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    store.update([](Settings& settings) { settings.llmAPIKey = "sk-kept"; });
    ASSERT_TRUE(store.loadedFromInvalidFile()); // a change that leaves the record as it was writes nothing
    int notified = 0;
    const auto observation = store.observe([&](const auto&) { ++notified; });

    store.startFromDefaults();
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(readFile(sandbox() / SettingsStore::keptFileName), text);
    Settings expected;
    expected.llmAPIKey = "sk-kept";
    EXPECT_EQ(store.settings(), expected);
    EXPECT_EQ(SettingsStore::readUsable(sandbox()), Settings());
}

TEST_F(SettingsStoreTest, startingFromDefaultsLeavesAFileThatWasReadAlone)
{
    writeFile(R"({"retentionDays": 30})");
    SettingsStore store(sandbox(), credentials);
    int notified = 0;
    const auto observation = store.observe([&](const auto&) { ++notified; });
    store.startFromDefaults();
    EXPECT_EQ(store.settings().retentionDays, 30);
    EXPECT_EQ(fileText(), R"({"retentionDays": 30})");
    EXPECT_EQ(notified, 0);
}

TEST_F(SettingsStoreTest, anEqualRecordNeitherNotifiesNorWrites)
{
    SettingsStore store(sandbox(), credentials);
    int notified = 0;
    const auto observation = store.observe([&](const auto&) { ++notified; });
    store.setSettings(Settings());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(std::filesystem::exists(file()));

    store.update([](Settings&) {});
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(std::filesystem::exists(file()));

    Settings changed;
    changed.llmModel = "qwen";
    store.setSettings(changed);
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(SettingsStoreTest, anObserverStopsHearingOnceItsObservationIsGone)
{
    SettingsStore store(sandbox(), credentials);
    int notified = 0;
    {
        const auto observation = store.observe([&](const auto&) { ++notified; });
        store.update([](Settings& settings) { settings.maxImageEdge = 1000; });
    }
    store.update([](Settings& settings) { settings.maxImageEdge = 800; });
    EXPECT_EQ(notified, 1);
}

TEST_F(SettingsStoreTest, aFailedWriteIsLoggedAndTheRecordKeepsTheNewValue)
{
    const auto missing = sandbox() / "missing";
    SettingsStore store(missing, credentials);
    test::LogCapture log;
    store.update([](Settings& settings) { settings.retentionDays = 1; });
    EXPECT_EQ(store.settings().retentionDays, 1);
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Quillmere: saving settings failed: ")));
}

namespace {

const std::string bankRule = R"({"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"})";
const std::string payslipRule = R"({"id": "16FD2706-8BAF-433B-82EB-8C7FADA847DA", "titleContains": "Payslip"})";

PrivateRule rule(const char* id, std::optional<std::string> domain, std::optional<std::string> title)
{
    return PrivateRule(*Uuid::parse(id), std::nullopt, std::nullopt, std::move(domain), std::move(title));
}

// A user's file with a private rule and a changed retention, plus one more entry.
std::string withRuleAndRetention(const std::string& entry)
{
    return R"({"privateRules": [)" + bankRule + R"(], "retentionDays": 30, )" + entry + "}";
}

std::string readFailed(const std::string& what)
{
    return "Quillmere: reading settings failed: " + what;
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST_F(SettingsStoreTest, aFileIsUsedAsFarAsItCanBeReadAndSurvivesTheNextChange)
{
    const PrivateRule bank = rule("0F8FAD5B-D9CB-469F-A165-70867728950E", "bank.example", std::nullopt);
    const PrivateRule payslip = rule("16FD2706-8BAF-433B-82EB-8C7FADA847DA", std::nullopt, "Payslip");
    Settings usersRecord;
    usersRecord.retentionDays = 30;
    usersRecord.privateRules = {bank};
    const auto except = [&](const std::function<void(Settings&)>& change) {
        Settings settings = usersRecord;
        change(settings);
        return settings;
    };

    struct Case {
        std::string name;
        std::string text;
        Settings kept;
        // The fault logged, after "Quillmere: reading settings failed: ", with the file's path for "@".
        std::vector<std::string> logged;
        bool invalidFile = false;
    };
    const std::string truncated = R"({"privateRules": [)" + bankRule + R"(], "retentionDays": 30,)";
    const Case cases[] = {
        {"a file without fault", withRuleAndRetention(R"("maxImageEdge": 1200)"),
         except([](Settings& s) { s.maxImageEdge = 1200; }), {}},
        {"an integer written as text", withRuleAndRetention(R"("maxImageEdge": "1500")"), usersRecord,
         {"maxImageEdge: not a whole number within 64 bits"}},
        {"a flag written as a number", withRuleAndRetention(R"("captureActiveWindowOnly": 0)"), usersRecord,
         {"captureActiveWindowOnly: not true or false"}},
        {"a text written as a number", withRuleAndRetention(R"("llmBaseURL": 8080)"), usersRecord,
         {"llmBaseURL: not a string"}},
        {"a hotkey without its modifiers", withRuleAndRetention(R"("searchHotkey": {"keyCode": 3})"), usersRecord,
         {"searchHotkey: not null or an object with the whole numbers keyCode and modifiers"}},
        {"a fractional pause end", withRuleAndRetention(R"("pausedUntil": "2025-03-07T09:30:00.5Z")"), usersRecord,
         {"pausedUntil: not a date-time such as 2025-03-07T09:30:00Z"}},
        {"rules written as one rule", R"({"privateRules": )" + bankRule + R"(, "retentionDays": 30})",
         except([](Settings& s) { s.privateRules.clear(); }), {"privateRules: not an array"}},
        {"a bad rule among good ones",
         R"({"privateRules": [)" + bankRule + R"(, {"id": "7C9E6679", "domain": "payroll.example"}, )" + payslipRule
             + R"(], "retentionDays": 30})",
         except([&](Settings& s) { s.privateRules.push_back(payslip); }),
         {"privateRules[1]: id is missing or not a UUID"}},
        {"a rule id with a trailing space",
         R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E ", "domain": "bank.example"}],
             "retentionDays": 30})",
         usersRecord, {}},
        {"not JSON", truncated, Settings(),
         {"@: not JSON: it breaks at line 1, column " + std::to_string(truncated.size() + 1)}, true},
        {"not an object", "[" + withRuleAndRetention(R"("maxImageEdge": 1200)") + "]", Settings(),
         {"@: not a JSON object"}, true},
    };

    int index = 0;
    for (const auto& [name, text, kept, logged, invalidFile] : cases) {
        SCOPED_TRACE(name);
        const auto folder = sandbox() / std::to_string(index++);
        std::filesystem::create_directory(folder);
        const auto path = folder / "settings.json";
        const auto keptCopy = folder / "settings.json.unreadable";
        std::ofstream(path, std::ios::binary) << text;
        std::vector<std::string> expectedLines;
        for (const auto& line : logged)
            expectedLines.push_back(readFailed(line.starts_with("@") ? path.string() + line.substr(1) : line));

        test::LogCapture log;
        SettingsStore store(folder, credentials);
        EXPECT_EQ(store.settings(), kept);
        EXPECT_EQ(store.loadedFromInvalidFile(), invalidFile);
        EXPECT_THAT(log.lines(), ElementsAreArray(expectedLines));
        EXPECT_EQ(readFile(path), text);
        {
            test::LogCapture readLog;
            EXPECT_EQ(SettingsStore::read(folder), kept);
            EXPECT_THAT(readLog.lines(), ElementsAreArray(expectedLines));
        }

        if (invalidFile)
            store.startFromDefaults(); // a change alone leaves such a file in place
        store.update([](Settings& settings) { settings.idleThresholdSeconds = 600; });
        EXPECT_FALSE(store.loadedFromInvalidFile());
        if (logged.empty()) {
            EXPECT_FALSE(std::filesystem::exists(keptCopy));
            EXPECT_EQ(log.lines().size(), expectedLines.size());
        } else {
            EXPECT_EQ(readFile(keptCopy), text);
            EXPECT_EQ(modeOf(keptCopy), 0600u);
            EXPECT_EQ(log.lines().back(),
                      "Quillmere: kept the settings file as it was before saving in " + keptCopy.string());
        }
        Settings saved = kept;
        saved.idleThresholdSeconds = 600;
        test::LogCapture rereadLog;
        EXPECT_EQ(SettingsStore::read(folder), saved);
        EXPECT_THAT(rereadLog.lines(), IsEmpty());
    }
}

TEST_F(SettingsStoreTest, theFileIsKeptAsideOnlyBeforeTheFirstWrite)
{
    const std::string text = withRuleAndRetention(R"("maxImageEdge": "1500")");
    writeFile(text);
    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    store.update([](Settings& settings) { settings.maxImageEdge = 1200; });
    const auto keptCopy = sandbox() / SettingsStore::keptFileName;
    EXPECT_EQ(readFile(keptCopy), text);

    std::filesystem::remove(keptCopy);
    store.update([](Settings& settings) { settings.maxImageEdge = 1000; });
    EXPECT_FALSE(std::filesystem::exists(keptCopy));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SettingsStoreTest, aSecondDamagedFileIsKeptBesideTheFirstInsteadOfOverIt)
{
    const std::string first = withRuleAndRetention(R"("maxImageEdge": "1500")");
    const std::string second = withRuleAndRetention(R"("maxImageEdge": "wide")");
    for (const auto& text : {first, second}) {
        writeFile(text);
        SettingsStore store(sandbox(), credentials);
        store.update([](Settings& settings) { settings.maxImageEdge = 1200; });
    }

    const auto secondCopy = sandbox() / "settings.json.unreadable.2";
    EXPECT_EQ(readFile(sandbox() / SettingsStore::keptFileName), first);
    EXPECT_EQ(readFile(secondCopy), second);
    EXPECT_EQ(modeOf(secondCopy), 0600u);
}

// A link in the file's place is not followed: what it points to is not ours to read or replace.
TEST_F(SettingsStoreTest, aSymbolicLinkInTheFilesPlaceIsNeitherReadNorWrittenThrough)
{
    std::filesystem::create_directory(sandbox() / "dotfiles");
    const auto target = sandbox() / "dotfiles" / "quillmere.json";
    const std::string rules = test::readableSettingsWithPrivateRules();
    std::ofstream(target) << rules;
    std::filesystem::create_symlink(std::filesystem::path("dotfiles") / "quillmere.json", file());

    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    EXPECT_TRUE(store.loadedFromInvalidFile());
    EXPECT_EQ(store.settings(), Settings());
    ASSERT_TRUE(store.unreadableReason());
    EXPECT_THAT(*store.unreadableReason(), HasSubstr(file().string() + ": a symbolic link"));
    EXPECT_EQ(SettingsStore::readUsable(sandbox()), std::nullopt);

    store.startFromDefaults();
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_FALSE(std::filesystem::is_symlink(file()));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox() / SettingsStore::keptFileName));
    EXPECT_EQ(readFile(target), rules);
}

struct BrokenFile {
    const char* name;
    std::string text;
    std::string why; // after the file's path and ": "
};

class SettingsStoreBrokenFile : public SettingsStoreTest, public testing::WithParamInterface<BrokenFile> {};

// Where an editor's cursor must go to mend the file: lines and columns from 1, columns in characters.
TEST_P(SettingsStoreBrokenFile, namesTheFileAndTheLineAndColumnOfWhatCannotBeRead)
{
    writeFile(GetParam().text);
    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    const std::string reason = file().string() + ": " + GetParam().why;
    EXPECT_TRUE(store.loadedFromInvalidFile());
    EXPECT_EQ(store.unreadableReason(), reason);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: reading settings failed: " + reason));
}

const std::string breaksAt = "not JSON: it breaks at ";
const std::string tooLargeAt = "a number too large to read at ";

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreBrokenFile,
    testing::Values(BrokenFile{"aMissingComma", "{\n  \"retentionDays\": 30\n  \"maxImageEdge\": 1200\n}",
                               breaksAt + "line 3, column 16"},
                    BrokenFile{"aTrailingComma", "{\n  \"retentionDays\": 30,\n}", breaksAt + "line 3, column 1"},
                    BrokenFile{"aWordAfterAnAccentedLetter", "{\n \"a\": \"\u00e9\" x}",
                               breaksAt + "line 2, column 11"},
                    BrokenFile{"anEmptyFile", "", breaksAt + "line 1, column 1"},
                    BrokenFile{"aLiteralCutAtTheLineEnd", "{\"retentionDays\": tru\n}", breaksAt + "line 1, column 22"},
                    // Numbers the library refuses although the JSON holds together: beyond a double's range.
                    BrokenFile{"aNumberTooLarge", "{\"dayStartMinutes\": 1e400}", tooLargeAt + "line 1, column 21"},
                    BrokenFile{"aNegativeNumberTooLarge", "{\n  \"retentionDays\": -1e400\n}",
                               tooLargeAt + "line 2, column 20"},
                    BrokenFile{"anIntegerTooLongAfterAnAccentedLetter",
                               "{\"userContext\": \"\u00e9\", \"maxImageEdge\": 1" + std::string(400, '0') + "}",
                               tooLargeAt + "line 1, column 38"},
                    BrokenFile{"aNumberTooLargeInARule", "{\"privateRules\": [{\"id\": 1E+999}]}",
                               tooLargeAt + "line 1, column 26"}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither is read; starting from defaults moves each aside as it is, so nothing of the user's is lost.
TEST_F(SettingsStoreTest, aFileThatIsNoRegularFileOrTooLargeIsUnreadableNotMissing)
{
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); // opening it must not wait for a writer
    {
        test::LogCapture log;
        SettingsStore store(sandbox(), credentials);
        EXPECT_TRUE(store.loadedFromInvalidFile());
        EXPECT_EQ(store.unreadableReason(), file().string() + ": a FIFO, not a regular file");
        store.startFromDefaults();
        EXPECT_FALSE(store.loadedFromInvalidFile());
        EXPECT_EQ(std::filesystem::symlink_status(sandbox() / SettingsStore::keptFileName).type(),
                  std::filesystem::file_type::fifo);
        EXPECT_EQ(std::filesystem::symlink_status(file()).type(), std::filesystem::file_type::regular);
    }
    const std::string large = R"({"userContext": ")" + std::string(1024 * 1024, 'x') + R"("})";
    writeFile(large);
    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    EXPECT_TRUE(store.loadedFromInvalidFile());
    EXPECT_THAT(store.unreadableReason().value_or(""), HasSubstr("larger than 1 MiB"));
    store.startFromDefaults();
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_EQ(readFile(sandbox() / "settings.json.unreadable.2"), large);
    EXPECT_EQ(store.settings(), Settings());
}

TEST_F(SettingsStoreTest, aFileMendedByHandIsTakenInKeepingThisRunsPauseAndKey)
{
    writeFile("{\n  \"retentionDays\": 30\n  \"maxImageEdge\": 1200\n}");
    test::LogCapture log;
    SettingsStore store(sandbox(), credentials);
    const Instant pause = instantFromEpochSeconds(1797480000);
    store.update([&](Settings& settings) {
        settings.pausedUntil = pause;
        settings.llmAPIKey = "sk-typed";
    });
    int notified = 0;
    const auto observation = store.observe([&](const auto&) { ++notified; });
    EXPECT_FALSE(store.reloadUnreadableFile()); // nothing changed on disk
    EXPECT_EQ(notified, 0);

    // Mended at line 3, broken at line 4: the new place is told.
    writeFile("{\n  \"retentionDays\": 30,\n  \"maxImageEdge\": 1200,\n}");
    EXPECT_TRUE(store.reloadUnreadableFile());
    EXPECT_THAT(store.unreadableReason().value_or(""), HasSubstr("line 4, column 1"));
    EXPECT_EQ(notified, 1);

    writeFile("{\n  \"retentionDays\": 30,\n  \"maxImageEdge\": 1200, \"privateRules\": [" + bankRule + "]\n}");
    EXPECT_TRUE(store.reloadUnreadableFile());
    EXPECT_FALSE(store.loadedFromInvalidFile());
    EXPECT_EQ(store.unreadableReason(), std::nullopt);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(store.settings().retentionDays, 30);
    EXPECT_EQ(store.settings().maxImageEdge, 1200);
    EXPECT_EQ(store.settings().privateRules.size(), 1u);
    EXPECT_EQ(store.settings().pausedUntil, pause);
    EXPECT_EQ(store.settings().llmAPIKey, "sk-typed");
    EXPECT_EQ(store.snapshot()->maxImageEdge, 1200);
    // From now on changes are written again.
    store.update([](Settings& settings) { settings.idleThresholdSeconds = 120; });
    EXPECT_EQ(SettingsStore::read(sandbox()).idleThresholdSeconds, 120);
    EXPECT_FALSE(store.reloadUnreadableFile());
}

TEST_F(SettingsStoreTest, aSnapshotKeepsItsValueAcrossChanges)
{
    SettingsStore store(sandbox(), credentials);
    const auto before = store.snapshot();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(*before, Settings());

    store.update([](Settings& settings) { settings.captureIntervalSeconds = 120; });
    EXPECT_EQ(before->captureIntervalSeconds, 300);
    EXPECT_EQ(store.snapshot()->captureIntervalSeconds, 120);
    EXPECT_EQ(*store.snapshot(), store.settings());
}

TEST_F(SettingsStoreTest, observersAreHandedTheNewSnapshot)
{
    SettingsStore store(sandbox(), credentials);
    std::vector<Seconds> intervals;
    std::vector<bool> sameAsTheStore;
    const auto observation = store.observe([&](const std::shared_ptr<const Settings>& settings) {
        intervals.push_back(settings->captureInterval());
        sameAsTheStore.push_back(settings == store.snapshot());
    });
    store.update([](Settings& settings) { settings.captureIntervalSeconds = 120; });
    Settings changed = store.settings();
    changed.captureIntervalSeconds = 30;
    store.setSettings(changed);
    EXPECT_THAT(intervals, ElementsAre(Seconds(120), Seconds(60)));
    EXPECT_THAT(sameAsTheStore, ElementsAre(true, true));
}

TEST_F(SettingsStoreTest, anObserverEndedByAnotherDuringAChangeIsNotToldOfIt)
{
    SettingsStore store(sandbox(), credentials);
    int told = 0;
    Subscription second;
    const auto first = store.observe([&](const auto&) { second.cancel(); });
    second = store.observe([&](const auto&) { ++told; });
    store.update([](Settings& settings) { settings.retentionDays = 3; });
    EXPECT_EQ(told, 0);
}

TEST_F(SettingsStoreTest, aJobOnAnotherThreadSeesOnlyWholeRecordsThatWereSet)
{
    // Record n differs from the others in a number, a long text and a list of rules.
    const auto record = [](std::int64_t n) {
        Settings settings;
        settings.idleThresholdSeconds = n;
        settings.maxImageEdge = n;
        settings.llmModel = "model " + std::to_string(n) + std::string(64, 'x');
        for (std::int64_t i = 0; i < n % 4; ++i) {
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012lld", static_cast<long long>(n * 4 + i));
            settings.privateRules.emplace_back(*Uuid::parse(id), std::nullopt, std::nullopt,
                                               "site" + std::to_string(n) + ".example", std::nullopt);
        }
        return settings;
    };
    constexpr std::int64_t changes = 100;
    // The number of the record a snapshot equals (0 for the defaults), or nothing for a mix.
    const auto numberOf = [&](const Settings& settings) -> std::optional<std::int64_t> {
        if (settings == Settings())
            return 0;
        const std::int64_t n = settings.idleThresholdSeconds;
        if (n >= 1 && n <= changes && settings == record(n))
            return n;
        return std::nullopt;
    };

    SettingsStore store(sandbox(), credentials);
    std::atomic<bool> done = false;
    std::atomic<int> taken = 0;
    std::vector<std::string> faults;
    std::int64_t last = -1;
    std::thread job([&] {
        while (!done) {
            const std::shared_ptr<const Settings> settings = store.snapshot();
            const auto n = numberOf(*settings);
            if (!n)
                faults.push_back("a mixed record after record " + std::to_string(last));
            else if (*n < last)
                faults.push_back("record " + std::to_string(*n) + " after record " + std::to_string(last));
            else
                last = *n;
            ++taken;
        }
    });
    for (std::int64_t n = 1; n <= changes; ++n) {
        // Each change meets the job between two of its snapshots at least.
        const int before = taken;
        store.setSettings(record(n));
        while (taken <= before + 1)
            std::this_thread::yield();
    }
    done = true;
    job.join();

    EXPECT_THAT(faults, IsEmpty());
    EXPECT_EQ(last, changes);
}
