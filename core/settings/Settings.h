#pragma once

#include "core/base/Json.h"
#include "core/base/Time.h"
#include "core/settings/Hotkey.h"
#include "core/settings/PrivateRule.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Every user setting: the record kept in "settings.json". Stored values are never clamped;
// services read the normalised accessors below.
struct Settings {
    static constexpr std::int64_t minCaptureIntervalSeconds = 60;

    // The built-in prompt templates (the settings' "Reset to Default" and the first run compare with them).
    static const std::string_view defaultAnalysisPrompt;
    static const std::string_view defaultSummaryPrompt;
    static const std::string_view defaultMarkedPrompt;
    static const std::string_view defaultMeetingPrompt;
    static const std::string_view defaultSearchAnswerPrompt;
    static const std::string_view defaultPagePrompt;

    // Seconds without input after which the user is idle; also the gap between spans shown as a gap.
    std::int64_t idleThresholdSeconds = 300;
    // How long a new window must stay in front to become a span; read through switchDelay().
    std::int64_t switchDelaySeconds = 5;
    // End of the recording pause; none when not paused.
    std::optional<Instant> pausedUntil;
    // Period of the periodic screenshots; read through captureInterval().
    std::int64_t captureIntervalSeconds = 300;
    // Longest edge in pixels of a periodic screenshot.
    std::int64_t maxImageEdge = 1500;
    bool captureActiveWindowOnly = true;
    // Days that images, marked images and summary run logs are kept; 0 or less keeps them for ever.
    std::int64_t retentionDays = 14;
    std::int64_t markedRetentionDays = 0;
    std::int64_t summaryLogRetentionDays = 0;
    // Blank means no model server is configured.
    std::string llmBaseURL;
    std::string llmModel;
    // Kept in the credential store by SettingsStore; never written to the settings file.
    std::string llmAPIKey;
    std::string analysisPrompt{defaultAnalysisPrompt};
    // Minute after midnight at which the user's day starts; read through dayStart().
    std::int64_t dayStartMinutes = 240;
    std::string summaryPrompt{defaultSummaryPrompt};
    bool summaryThinking = true;
    // A shortcut that is none is switched off.
    std::optional<Hotkey> markHotkey = Hotkey::defaultMark;
    std::string markedPrompt{defaultMarkedPrompt};
    bool markedThinking = true;
    std::string meetingPrompt{defaultMeetingPrompt};
    bool meetingThinking = true;
    std::optional<Hotkey> voiceHotkey = Hotkey::defaultVoice;
    std::string voicePrimaryLocale = "de_DE";
    std::string voiceSecondaryLocale = "en_US";
    std::optional<Hotkey> noteHotkey = Hotkey::defaultNote;
    std::optional<Hotkey> searchHotkey = Hotkey::defaultSearch;
    std::string searchAnswerPrompt{defaultSearchAnswerPrompt};
    bool searchAnswerThinking = false;
    std::string pagePrompt{defaultPagePrompt};
    bool pageThinking = true;
    // The user's "About me" text; read through trimmedUserContext().
    std::string userContext;
    std::vector<PrivateRule> privateRules;

    // switchDelaySeconds, at least 1 s.
    Seconds switchDelay() const;
    // captureIntervalSeconds, at least minCaptureIntervalSeconds.
    Seconds captureInterval() const;
    // dayStartMinutes clamped to 0...1439.
    int dayStart() const;
    // userContext without white space at both ends; none when nothing is left.
    std::optional<std::string> trimmedUserContext() const;
    PrivateRules privateMatcher() const;

    // Replaces prompts still holding a built-in text of an earlier version with the current default.
    void upgradeRetiredDefaults();

    // A key of the file form, or one private rule ("privateRules[2]"), that could not be decoded.
    struct Problem {
        std::string key;
        // A fixed text; never the value read, which may be anything the user typed.
        std::string reason;

        friend bool operator==(const Problem&, const Problem&) = default;
    };
    struct Decoded;

    // The file form: every field by its name except llmAPIKey; pausedUntil only while set.
    Json::Value toJson() const;
    // Reads the file form. A missing or null key keeps its default, and so does a key whose value
    // cannot be decoded; a private rule that cannot be decoded is left out alone. Both are reported
    // as problems. Nothing when the value is not an object. Retired default prompts are upgraded.
    static std::optional<Decoded> fromJson(const Json::Value& value);

    friend bool operator==(const Settings&, const Settings&) = default;
};

struct Settings::Decoded {
    Settings settings;
    // In the order of the keys read; empty when the whole object was used.
    std::vector<Problem> problems;
};

} // namespace quillmere
