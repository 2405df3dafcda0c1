#include "core/settings/Settings.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

std::optional<Settings> decode(const char* text)
{
    const auto json = Json::parse(text);
    return json ? Settings::fromJson(*json) : std::nullopt;
}

} // namespace

TEST(Settings, anEmptyObjectGivesEveryDefault)
{
    const auto settings = decode("{}");
    ASSERT_TRUE(settings.has_value());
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
    const auto settings = decode(R"({"captureIntervalSeconds": 30, "dayStartMinutes": 2000, "markHotkey": null,
        "voiceHotkey": {"keyCode": 1, "modifiers": 256}, "noteHotkey": {"keyCode": 2, "modifiers": 512, "extra": 1},
        "pausedUntil": "2025-03-07T09:30:00+01:00", "retentionDays": 7.0, "unknownKey": [1, 2],
        "privateRules": [{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "domain": " Bank.COM ", "bundleId": null}]})");
    ASSERT_TRUE(settings.has_value());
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

TEST(Settings, aValueOfTheWrongFormSpoilsTheWholeRecord)
{
    for (const char* text : {
             "[]",
             R"({"idleThresholdSeconds": "300"})",
             R"({"idleThresholdSeconds": 300.5})",
             R"({"captureActiveWindowOnly": 1})",
             R"({"llmModel": 5})",
             R"({"markHotkey": {"keyCode": 46}})",
             R"({"markHotkey": {"keyCode": 46, "modifiers": null}})",
             R"({"markHotkey": 46})",
             R"({"privateRules": [{"domain": "bank.com"}]})",
             R"({"privateRules": [{"id": "not-a-uuid"}]})",
             R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "appName": 3}]})",
             R"({"privateRules": {}})",
             R"({"pausedUntil": "2025-03-07 09:30:00"})",
             R"({"pausedUntil": "2025-03-07T09:30:00.250Z"})",
             R"({"pausedUntil": "2025-02-30T09:30:00Z"})",
             R"({"pausedUntil": 1741336200})",
         })
        EXPECT_EQ(decode(text), std::nullopt) << text;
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
    EXPECT_EQ(Settings::fromJson(json), settings);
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
    const auto settings = decode(R"({"llmAPIKey": "sk-old"})");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->llmAPIKey, "sk-old");
}

TEST(Settings, upgradesPromptsLeftAtARetiredBuiltInText)
{
    const std::string_view analysis = Settings::defaultAnalysisPrompt;
    const std::string_view marked = Settings::defaultMarkedPrompt;
    const std::string retiredAnalysis =
        "You see a screenshot of my Mac taken at {{time}}." + std::string(analysis.substr(analysis.find('\n')));
    const std::string retiredMarked = "At {{time}} I captured this window because it holds something I want to remember."
        + std::string(marked.substr(marked.find('\n')));
    ASSERT_EQ(retiredAnalysis.size(), 214u);
    ASSERT_EQ(retiredMarked.size(), 348u);

    Settings settings;
    settings.analysisPrompt = retiredAnalysis;
    settings.markedPrompt = retiredMarked;
    settings.upgradeRetiredDefaults();
    EXPECT_EQ(settings.analysisPrompt, Settings::defaultAnalysisPrompt);
    EXPECT_EQ(settings.markedPrompt, Settings::defaultMarkedPrompt);

    settings.analysisPrompt = retiredAnalysis + " ";
    settings.markedPrompt = "x" + retiredMarked.substr(1);
    settings.upgradeRetiredDefaults();
    EXPECT_EQ(settings.analysisPrompt, retiredAnalysis + " ");
    EXPECT_EQ(settings.markedPrompt, "x" + retiredMarked.substr(1));

    Json::Value file = Json::Value::object();
    file["analysisPrompt"] = retiredAnalysis;
    EXPECT_EQ(Settings::fromJson(file)->analysisPrompt, Settings::defaultAnalysisPrompt);
}
