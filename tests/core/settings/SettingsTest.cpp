#include "core/settings/Settings.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

using namespace quillmere;
using ::testing::ElementsAre;

namespace quillmere {

void PrintTo(const Settings::Problem& problem, std::ostream* out)
{
    *out << problem.key << ": " << problem.reason;
}

} // namespace quillmere

namespace {

std::optional<Settings::Decoded> decode(const std::string& text)
{
    const auto json = Json::parse(text);
    return json ? Settings::fromJson(*json) : std::nullopt;
}

Settings::Problem problem(std::string key, std::string reason)
{
    return {std::move(key), std::move(reason)};
}

const std::string notAnInteger = "not a whole number within 64 bits";
const std::string notADate = "not a date-time such as 2025-03-07T09:30:00Z";
const std::string notAHotkey = "not null or an object with the whole numbers keyCode and modifiers";

} // namespace

TEST(Settings, anEmptyObjectGivesEveryDefault)
{
    const auto decoded = decode("{}");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->problems.empty());
    const Settings* settings = &decoded->settings;
    EXPECT_EQ(*settings, Settings());
    EXPECT_EQ(settings->markHotkey, (Hotkey{46, 6400}));
    EXPECT_EQ(settings->dayStartMinutes, 240);
    EXPECT_EQ(settings->summaryPrompt, Settings::defaultSummaryPrompt);
}

TEST(Settings, accessorsNormaliseWhatIsStored)
{
    Settings settings;
    settings.captureIntervalSeconds = 30;
    settings.switchDelaySeconds = 0;
    settings.dayStartMinutes = 2000;
    settings.userContext = " \n ";
    EXPECT_EQ(settings.captureInterval(), Seconds(60));
    EXPECT_EQ(settings.switchDelay(), Seconds(1));
    EXPECT_EQ(settings.dayStart(), 1439);
    EXPECT_EQ(settings.trimmedUserContext(), std::nullopt);
    settings.captureIntervalSeconds = 61;
    settings.switchDelaySeconds = 7;
    settings.dayStartMinutes = -5;
    settings.userContext = "\tI write firmware.\n";
    EXPECT_EQ(settings.captureInterval(), Seconds(61));
    EXPECT_EQ(settings.switchDelay(), Seconds(7));
    EXPECT_EQ(settings.dayStart(), 0);
    EXPECT_EQ(settings.trimmedUserContext(), "I write firmware.");
}

TEST(Settings, keepsStoredValuesWithoutClampingAndHonoursAHotkeySwitchedOff)
{
    const auto decoded = decode(R"({"captureIntervalSeconds": 30, "dayStartMinutes": 2000, "markHotkey": null,
        "voiceHotkey": {"keyCode": 1, "modifiers": 256}, "noteHotkey": {"keyCode": 2, "modifiers": 512, "extra": 1},
        "pausedUntil": "2025-03-07T09:30:00+01:00", "retentionDays": 7.0, "unknownKey": [1, 2],
        "privateRules": [{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "domain": " Bank.COM ", "bundleId": null}]})");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->problems.empty());
    const Settings* settings = &decoded->settings;
    EXPECT_EQ(settings->captureIntervalSeconds, 30);
    EXPECT_EQ(settings->dayStartMinutes, 2000);
    EXPECT_EQ(settings->markHotkey, std::nullopt);
    EXPECT_EQ(settings->voiceHotkey, (Hotkey{1, 256}));
    EXPECT_EQ(settings->noteHotkey, (Hotkey{2, 512}));
    EXPECT_EQ(settings->searchHotkey, Hotkey::defaultSearch);
    EXPECT_EQ(settings->pausedUntil, instantFromEpochSeconds(1741336200));
    EXPECT_EQ(settings->retentionDays, 7);
    ASSERT_EQ(settings->privateRules.size(), 1u);
    EXPECT_EQ(settings->privateRules[0].id.text(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(settings->privateRules[0].domain, " Bank.COM ");
    EXPECT_EQ(settings->privateRules[0].bundleId, std::nullopt);
}

TEST(Settings, aHotkeyWithANegativeKeyCodeOrMaskIsNoShortcut)
{
    struct Case {
        const char* entry;
        std::optional<Hotkey> hotkey;
    };
    const Case cases[] = {
        {R"({"keyCode": -1, "modifiers": 6400})", std::nullopt},
        {R"({"keyCode": 46, "modifiers": -1})", std::nullopt},
        {R"({"keyCode": -9223372036854775808, "modifiers": -256})", std::nullopt},
        {R"({"keyCode": 0, "modifiers": 0})", Hotkey{0, 0}},
    };
    for (const Case& c : cases) {
        const auto decoded = decode(std::string(R"({"markHotkey": )") + c.entry + "}");
        ASSERT_TRUE(decoded.has_value()) << c.entry;
        EXPECT_TRUE(decoded->problems.empty()) << c.entry;
        EXPECT_EQ(decoded->settings.markHotkey, c.hotkey) << c.entry;
    }
}

TEST(Settings, onlyAnObjectIsARecord)
{
    for (const char* text : {"[]", "null", "1500", R"("settings")"})
        EXPECT_EQ(decode(text), std::nullopt) << text;
}

TEST(Settings, aValueOfTheWrongFormLeavesOnlyItsKeyAtTheDefault)
{
    struct Case {
        std::string entry;
        Settings::Problem problem;
    };
    const Case cases[] = {
        {R"("idleThresholdSeconds": "300")", problem("idleThresholdSeconds", notAnInteger)},
        {R"("idleThresholdSeconds": 300.5)", problem("idleThresholdSeconds", notAnInteger)},
        {R"("idleThresholdSeconds": 9223372036854775808)", problem("idleThresholdSeconds", notAnInteger)},
        {R"("maxImageEdge": "1500")", problem("maxImageEdge", notAnInteger)},
        {R"("captureActiveWindowOnly": 1)", problem("captureActiveWindowOnly", "not true or false")},
        {R"("llmModel": 5)", problem("llmModel", "not a string")},
        {R"("userContext": ["a"])", problem("userContext", "not a string")},
        {R"("markHotkey": {"keyCode": 46})", problem("markHotkey", notAHotkey)},
        {R"("markHotkey": {"keyCode": 46, "modifiers": null})", problem("markHotkey", notAHotkey)},
        {R"("markHotkey": {"keyCode": "46", "modifiers": 6400})", problem("markHotkey", notAHotkey)},
        {R"("markHotkey": 46)", problem("markHotkey", notAHotkey)},
        {R"("privateRules": [{"domain": "bank.example"}])", problem("privateRules[0]", "id is missing or not a UUID")},
        {R"("privateRules": [{"id": "not-a-uuid"}])", problem("privateRules[0]", "id is missing or not a UUID")},
        {R"("privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "appName": 3}])",
         problem("privateRules[0]", "appName is not a string")},
        {R"("privateRules": ["bank.example"])", problem("privateRules[0]", "not an object")},
        {R"("privateRules": {})", problem("privateRules", "not an array")},
        {R"("pausedUntil": "2025-03-07 09:30:00")", problem("pausedUntil", notADate)},
        {R"("pausedUntil": "2025-03-07T09:30:00.250Z")", problem("pausedUntil", notADate)},
        {R"("pausedUntil": "2025-02-30T09:30:00Z")", problem("pausedUntil", notADate)},
        {R"("pausedUntil": 1741336200)", problem("pausedUntil", notADate)},
    };
    Settings expected;
    expected.retentionDays = 30;
    expected.llmBaseURL = "http://localhost:8080/v1";
    for (const auto& [entry, expectedProblem] : cases) {
        const auto decoded =
            decode(R"({"retentionDays": 30, )" + entry + R"(, "llmBaseURL": "http://localhost:8080/v1"})");
        ASSERT_TRUE(decoded.has_value()) << entry;
        EXPECT_EQ(decoded->settings, expected) << entry;
        EXPECT_THAT(decoded->problems, ElementsAre(expectedProblem)) << entry;
    }
}

TEST(Settings, aRuleThatCannotBeDecodedIsLeftOutAlone)
{
    const auto decoded = decode(R"({"privateRules": [
        {"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"},
        {"id": "7C9E6679-7425-40DE-944B-E07FC1F90AE7", "domain": 7},
        {"id": "16FD2706-8BAF-433B-82EB-8C7FADA847DA ", "titleContains": "Payslip"}],
        "markHotkey": "M", "switchDelaySeconds": 2})");
    ASSERT_TRUE(decoded.has_value());
    const auto& rules = decoded->settings.privateRules;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].domain, "bank.example");
    // White space around an id is forgiven; the rule is kept with its id.
    EXPECT_EQ(rules[1].id.text(), "16FD2706-8BAF-433B-82EB-8C7FADA847DA");
    EXPECT_EQ(rules[1].titleContains, "Payslip");
    EXPECT_EQ(decoded->settings.markHotkey, Hotkey::defaultMark);
    EXPECT_EQ(decoded->settings.switchDelaySeconds, 2);
    EXPECT_THAT(decoded->problems,
                ElementsAre(problem("markHotkey", notAHotkey), problem("privateRules[1]", "domain is not a string")));
}

TEST(Settings, roundTripsThroughTheFileForm)
{
    Settings settings;
    settings.pausedUntil = instantFromEpochSeconds(1741336200);
    settings.llmBaseURL = "http://localhost:8080/v1";
    settings.markHotkey.reset();
    settings.summaryThinking = false;
    settings.userContext = "About me";
    settings.privateRules = {PrivateRule(Uuid::random(), std::string("com.bank.App"), std::string("Bank"), std::nullopt,
                                         std::nullopt)};
    const Json::Value json = settings.toJson();
    EXPECT_EQ(json["pausedUntil"], "2025-03-07T08:30:00Z");
    EXPECT_TRUE(json["markHotkey"].is_null());
    EXPECT_EQ(json["privateRules"][0].size(), 3u);
    const auto decoded = Settings::fromJson(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->settings, settings);
    EXPECT_TRUE(decoded->problems.empty());
}

TEST(Settings, theFileFormLeavesOutTheKeyAndAnUnsetPause)
{
    Settings settings;
    settings.llmAPIKey = "sk-secret";
    const Json::Value json = settings.toJson();
    EXPECT_FALSE(json.contains("llmAPIKey"));
    EXPECT_FALSE(json.contains("pausedUntil"));
    EXPECT_EQ(json.size(), 30u);
    EXPECT_EQ(Json::compact(json).find("sk-secret"), std::string::npos);
}

TEST(Settings, readsTheKeyOfAnOlderFile)
{
    const auto decoded = decode(R"({"llmAPIKey": "sk-old"})");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->settings.llmAPIKey, "sk-old");
}

// A built-in prompt of an earlier version: today's text under another first line.
std::string withFirstLine(std::string_view prompt, std::string_view firstLine)
{
    return std::string(firstLine) + std::string(prompt.substr(prompt.find('\n')));
}

TEST(Settings, upgradesPromptsLeftAtARetiredBuiltInText)
{
    struct Case {
        std::string Settings::*field;
        std::string_view current;
        const char* retiredFirstLine;
    };
    const Case cases[] = {
        {&Settings::analysisPrompt, Settings::defaultAnalysisPrompt, "You see a screenshot of my Mac taken at {{time}}."},
        {&Settings::analysisPrompt, Settings::defaultAnalysisPrompt,
         "You see a screenshot of {{scope}} of my Mac, taken at {{time}}."},
        {&Settings::markedPrompt, Settings::defaultMarkedPrompt,
         "At {{time}} I captured this window because it holds something I want to remember."},
        {&Settings::markedPrompt, Settings::defaultMarkedPrompt,
         "At {{time}} I captured {{scope}} of my Mac because it holds something I want to remember."},
        {&Settings::searchAnswerPrompt, Settings::defaultSearchAnswerPrompt,
         "Answer my question from the sources below. They are what my Mac recorded of my work: screenshot"},
    };
    for (const Case& item : cases) {
        const std::string retired = withFirstLine(item.current, item.retiredFirstLine);
        Settings settings;
        settings.*item.field = retired;
        settings.upgradeRetiredDefaults();
        EXPECT_EQ(settings.*item.field, item.current) << item.retiredFirstLine;

        // A retired text the user changed, even by a blank, is the user's own.
        settings.*item.field = retired + " ";
        settings.upgradeRetiredDefaults();
        EXPECT_EQ(settings.*item.field, retired + " ") << item.retiredFirstLine;
    }

    Json::Value file = Json::Value::object();
    file["analysisPrompt"] = withFirstLine(Settings::defaultAnalysisPrompt, cases[1].retiredFirstLine);
    EXPECT_EQ(Settings::fromJson(file)->settings.analysisPrompt, Settings::defaultAnalysisPrompt);
}

TEST(Settings, theBuiltInPromptsSpeakOfTheComputerNotAMac)
{
    for (std::string_view prompt : {Settings::defaultAnalysisPrompt, Settings::defaultMarkedPrompt,
                                    Settings::defaultSummaryPrompt, Settings::defaultMeetingPrompt,
                                    Settings::defaultPagePrompt, Settings::defaultSearchAnswerPrompt})
        EXPECT_EQ(prompt.find("Mac"), std::string_view::npos) << prompt;
    EXPECT_NE(Settings::defaultAnalysisPrompt.find("of my computer,"), std::string_view::npos);
}
