#include "core/settings/Settings.h"

#include "core/base/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillmere {

namespace {

// Thrown inside fromJson only, where it leaves one key at its default or one rule out.
struct Undecodable {
    std::string reason;
};

const char* const notAnInteger = "not a whole number within 64 bits";
const char* const notADate = "not a date-time such as 2025-03-07T09:30:00Z";
const char* const notAHotkey = "not null or an object with the whole numbers keyCode and modifiers";

// "2025-03-07T09:30:00Z": UTC, whole seconds.
std::string internetDateTime(Instant instant)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(instant);
    const auto day = floor<days>(whole);
    const year_month_day date(day);
    const hh_mm_ss time(whole - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" / "-HH:MM".
Instant parseInternetDateTime(const std::string& text)
{
    using namespace std::chrono;
    const auto digits = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (i >= text.size() || text[i] < '0' || text[i] > '9')
                throw Undecodable{notADate};
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto expect = [&](std::size_t at, char c) {
        if (at >= text.size() || text[at] != c)
            throw Undecodable{notADate};
    };
    const int y = digits(0, 4);
    expect(4, '-');
    const int mo = digits(5, 2);
    expect(7, '-');
    const int d = digits(8, 2);
    expect(10, 'T');
    const int h = digits(11, 2);
    expect(13, ':');
    const int mi = digits(14, 2);
    expect(16, ':');
    const int s = digits(17, 2);
    int offsetMinutes = 0;
    if (text.size() == 20 && text[19] == 'Z') {
        offsetMinutes = 0;
    } else if (text.size() == 25 && (text[19] == '+' || text[19] == '-')) {
        expect(22, ':');
        const int oh = digits(20, 2);
        const int om = digits(23, 2);
        if (oh > 23 || om > 59)
            throw Undecodable{notADate};
        offsetMinutes = (text[19] == '+' ? 1 : -1) * (oh * 60 + om);
    } else {
        throw Undecodable{notADate};
    }
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        throw Undecodable{notADate};
    const auto utc = sys_days(date) + hours(h) + minutes(mi) + seconds(s) - minutes(offsetMinutes);
    return Instant(duration_cast<Seconds>(utc.time_since_epoch()));
}

Json::Value hotkeyJson(const std::optional<Hotkey>& hotkey)
{
    if (!hotkey)
        return Json::Value();
    return Json::Value{{"keyCode", hotkey->keyCode}, {"modifiers", hotkey->modifiers}};
}

Json::Value ruleJson(const PrivateRule& rule)
{
    Json::Value object{{"id", rule.id.text()}};
    const auto put = [&](const char* key, const std::optional<std::string>& text) {
        if (text)
            object[key] = *text;
    };
    put("bundleId", rule.bundleId);
    put("appName", rule.appName);
    put("domain", rule.domain);
    put("titleContains", rule.titleContains);
    return object;
}

std::int64_t integerValue(const Json::Value& value)
{
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw Undecodable{notAnInteger};
        return value.get<std::int64_t>();
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // A whole number written with a fraction part ("300.0") still counts as an integer.
        const double number = value.get<double>();
        if (std::trunc(number) != number || number < -9.2e18 || number > 9.2e18)
            throw Undecodable{notAnInteger};
        return static_cast<std::int64_t>(number);
    }
    throw Undecodable{notAnInteger};
}

std::optional<std::string> optionalString(const Json::Value& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw Undecodable{std::string(key) + " is not a string"};
    return found->get<std::string>();
}

PrivateRule ruleFromJson(const Json::Value& value)
{
    if (!value.is_object())
        throw Undecodable{"not an object"};
    // White space around the id is forgiven: it is plainly the same id, and the rule is the user's
    // protection of private material.
    const auto idText = optionalString(value, "id");
    const auto id = idText ? Uuid::parse(Text::trimmed(*idText)) : std::nullopt;
    if (!id)
        throw Undecodable{"id is missing or not a UUID"};
    // Stored texts are used as they are: no trimming or lower-casing here.
    PrivateRule rule;
    rule.id = *id;
    rule.bundleId = optionalString(value, "bundleId");
    rule.appName = optionalString(value, "appName");
    rule.domain = optionalString(value, "domain");
    rule.titleContains = optionalString(value, "titleContains");
    return rule;
}

// Reads each key present in the object into its field; absent or null keys keep the field as it is,
// and so does a key whose value cannot be decoded, which is noted as a problem.
class Reader {
public:
    explicit Reader(const Json::Value& object)
        : m_object(object)
    {
    }

    void read(const char* key, std::int64_t& field)
    {
        decode(key, field, [](const Json::Value& value) { return integerValue(value); });
    }

    void read(const char* key, bool& field)
    {
        decode(key, field, [](const Json::Value& value) {
            if (!value.is_boolean())
                throw Undecodable{"not true or false"};
            return value.get<bool>();
        });
    }

    void read(const char* key, std::string& field)
    {
        decode(key, field, [](const Json::Value& value) {
            if (!value.is_string())
                throw Undecodable{"not a string"};
            return value.get<std::string>();
        });
    }

    void read(const char* key, std::optional<Instant>& field)
    {
        decode(key, field, [](const Json::Value& value) -> std::optional<Instant> {
            if (!value.is_string())
                throw Undecodable{notADate};
            return parseInternetDateTime(value.get<std::string>());
        });
    }

    // Each rule stands alone: one that cannot be decoded is left out, the others are kept.
    void read(const char* key, std::vector<PrivateRule>& field)
    {
        const Json::Value* value = present(key);
        if (!value)
            return;
        if (!value->is_array()) {
            m_problems.push_back({key, "not an array"});
            return;
        }
        field.clear();
        for (std::size_t index = 0; index < value->size(); ++index) {
            try {
                field.push_back(ruleFromJson((*value)[index]));
            } catch (const Undecodable& undecodable) {
                m_problems.push_back({std::string(key) + "[" + std::to_string(index) + "]", undecodable.reason});
            }
        }
    }

    // A hotkey given as null is switched off; only an absent key keeps the default.
    void read(const char* key, std::optional<Hotkey>& field)
    {
        const auto found = m_object.find(key);
        if (found == m_object.end())
            return;
        try {
            field = hotkeyFromJson(*found);
        } catch (const Undecodable& undecodable) {
            m_problems.push_back({key, undecodable.reason});
        }
    }

    std::vector<Settings::Problem> problems() && { return std::move(m_problems); }

private:
    static std::optional<Hotkey> hotkeyFromJson(const Json::Value& value)
    {
        if (value.is_null())
            return std::nullopt;
        if (!value.is_object())
            throw Undecodable{notAHotkey};
        const auto keyCode = value.find("keyCode");
        const auto modifiers = value.find("modifiers");
        if (keyCode == value.end() || modifiers == value.end())
            throw Undecodable{notAHotkey};
        Hotkey hotkey;
        try {
            hotkey = Hotkey{integerValue(*keyCode), integerValue(*modifiers)};
        } catch (const Undecodable&) {
            throw Undecodable{notAHotkey};
        }
        // No key has a negative code, and a negative mask would hold every modifier: no shortcut.
        if (hotkey.keyCode < 0 || hotkey.modifiers < 0)
            return std::nullopt;
        return hotkey;
    }

    // The field changes only when the whole value could be decoded.
    template <typename Field, typename Decode>
    void decode(const char* key, Field& field, Decode decodeValue)
    {
        const Json::Value* value = present(key);
        if (!value)
            return;
        try {
            field = decodeValue(*value);
        } catch (const Undecodable& undecodable) {
            m_problems.push_back({key, undecodable.reason});
        }
    }

    const Json::Value* present(const char* key) const
    {
        const auto found = m_object.find(key);
        if (found == m_object.end() || found->is_null())
            return nullptr;
        return &*found;
    }

    const Json::Value& m_object;
    std::vector<Settings::Problem> m_problems;
};

// The prompt with its first line replaced.
std::string withFirstLine(std::string_view prompt, std::string_view firstLine)
{
    return std::string(firstLine) + std::string(prompt.substr(prompt.find('\n')));
}

} // namespace

Seconds Settings::switchDelay() const
{
    return Seconds(static_cast<double>(std::max<std::int64_t>(switchDelaySeconds, 1)));
}

Seconds Settings::captureInterval() const
{
    return Seconds(static_cast<double>(std::max(captureIntervalSeconds, minCaptureIntervalSeconds)));
}

int Settings::dayStart() const
{
    return static_cast<int>(std::clamp<std::int64_t>(dayStartMinutes, 0, 1439));
}

std::optional<std::string> Settings::trimmedUserContext() const
{
    std::string trimmed = Text::trimmed(userContext);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

PrivateRules Settings::privateMatcher() const
{
    return PrivateRules(privateRules);
}

void Settings::upgradeRetiredDefaults()
{
    // The built-in texts of earlier versions differ from today's only in their first line. The earlier
    // built-in summary prompts are not recorded here, so such a summary prompt is kept as it is.
    static const std::array retiredAnalysisPrompts{
        withFirstLine(defaultAnalysisPrompt, "You see a screenshot of my Mac taken at {{time}}."),
        withFirstLine(defaultAnalysisPrompt, "You see a screenshot of {{scope}} of my Mac, taken at {{time}}."),
    };
    static const std::array retiredMarkedPrompts{
        withFirstLine(defaultMarkedPrompt,
                      "At {{time}} I captured this window because it holds something I want to remember."),
        withFirstLine(defaultMarkedPrompt,
                      "At {{time}} I captured {{scope}} of my Mac because it holds something I want to remember."),
    };
    static const std::array retiredSearchAnswerPrompts{
        withFirstLine(defaultSearchAnswerPrompt,
                      "Answer my question from the sources below. They are what my Mac recorded of my work: screenshot"),
    };
    const auto upgrade = [](std::string& prompt, const auto& retired, std::string_view current) {
        if (std::find(retired.begin(), retired.end(), prompt) != retired.end())
            prompt = current;
    };
    upgrade(analysisPrompt, retiredAnalysisPrompts, defaultAnalysisPrompt);
    upgrade(markedPrompt, retiredMarkedPrompts, defaultMarkedPrompt);
    upgrade(searchAnswerPrompt, retiredSearchAnswerPrompts, defaultSearchAnswerPrompt);
}

Json::Value Settings::toJson() const
{
    Json::Value rules = Json::Value::array();
    for (const auto& rule : privateRules)
        rules.push_back(ruleJson(rule));
    Json::Value object{
        {"idleThresholdSeconds", idleThresholdSeconds},
        {"switchDelaySeconds", switchDelaySeconds},
        {"captureIntervalSeconds", captureIntervalSeconds},
        {"maxImageEdge", maxImageEdge},
        {"captureActiveWindowOnly", captureActiveWindowOnly},
        {"retentionDays", retentionDays},
        {"markedRetentionDays", markedRetentionDays},
        {"summaryLogRetentionDays", summaryLogRetentionDays},
        {"llmBaseURL", llmBaseURL},
        {"llmModel", llmModel},
        {"analysisPrompt", analysisPrompt},
        {"dayStartMinutes", dayStartMinutes},
        {"summaryPrompt", summaryPrompt},
        {"summaryThinking", summaryThinking},
        {"markHotkey", hotkeyJson(markHotkey)},
        {"markedPrompt", markedPrompt},
        {"markedThinking", markedThinking},
        {"meetingPrompt", meetingPrompt},
        {"meetingThinking", meetingThinking},
        {"voiceHotkey", hotkeyJson(voiceHotkey)},
        {"voicePrimaryLocale", voicePrimaryLocale},
        {"voiceSecondaryLocale", voiceSecondaryLocale},
        {"noteHotkey", hotkeyJson(noteHotkey)},
        {"searchHotkey", hotkeyJson(searchHotkey)},
        {"searchAnswerPrompt", searchAnswerPrompt},
        {"searchAnswerThinking", searchAnswerThinking},
        {"pagePrompt", pagePrompt},
        {"pageThinking", pageThinking},
        {"userContext", userContext},
        {"privateRules", rules},
    };
    if (pausedUntil)
        object["pausedUntil"] = internetDateTime(*pausedUntil);
    return object;
}

std::optional<Settings::Decoded> Settings::fromJson(const Json::Value& value)
{
    if (!value.is_object())
        return std::nullopt;
    Settings settings;
    Reader reader(value);
    reader.read("idleThresholdSeconds", settings.idleThresholdSeconds);
    reader.read("switchDelaySeconds", settings.switchDelaySeconds);
    reader.read("pausedUntil", settings.pausedUntil);
    reader.read("captureIntervalSeconds", settings.captureIntervalSeconds);
    reader.read("maxImageEdge", settings.maxImageEdge);
    reader.read("captureActiveWindowOnly", settings.captureActiveWindowOnly);
    reader.read("retentionDays", settings.retentionDays);
    reader.read("markedRetentionDays", settings.markedRetentionDays);
    reader.read("summaryLogRetentionDays", settings.summaryLogRetentionDays);
    reader.read("llmBaseURL", settings.llmBaseURL);
    reader.read("llmModel", settings.llmModel);
    // Files written before the key moved to the credential store still hold it.
    reader.read("llmAPIKey", settings.llmAPIKey);
    reader.read("analysisPrompt", settings.analysisPrompt);
    reader.read("dayStartMinutes", settings.dayStartMinutes);
    reader.read("summaryPrompt", settings.summaryPrompt);
    reader.read("summaryThinking", settings.summaryThinking);
    reader.read("markHotkey", settings.markHotkey);
    reader.read("markedPrompt", settings.markedPrompt);
    reader.read("markedThinking", settings.markedThinking);
    reader.read("meetingPrompt", settings.meetingPrompt);
    reader.read("meetingThinking", settings.meetingThinking);
    reader.read("voiceHotkey", settings.voiceHotkey);
    reader.read("voicePrimaryLocale", settings.voicePrimaryLocale);
    reader.read("voiceSecondaryLocale", settings.voiceSecondaryLocale);
    reader.read("noteHotkey", settings.noteHotkey);
    reader.read("searchHotkey", settings.searchHotkey);
    reader.read("searchAnswerPrompt", settings.searchAnswerPrompt);
    reader.read("searchAnswerThinking", settings.searchAnswerThinking);
    reader.read("pagePrompt", settings.pagePrompt);
    reader.read("pageThinking", settings.pageThinking);
    reader.read("userContext", settings.userContext);
    reader.read("privateRules", settings.privateRules);
    settings.upgradeRetiredDefaults();
    return Decoded{std::move(settings), std::move(reader).problems()};
}

} // namespace quillmere
