#include "app/settings/SettingsPane.h"

namespace quillmere::SettingsPanes {

namespace {

struct Entry {
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
    std::string_view tint;
    std::string_view summary;
};

const Entry& entry(SettingsPane pane)
{
    static const std::array<Entry, all.size()> entries{{
        {"general", "General", "gearshape", "#8e8e93", "Startup and when your day begins."},
        {"activity", "Activity", "record.circle", "#ff3b30",
         "How Quillmere decides what you worked on and when you were away."},
        {"screenshots", "Screenshots", "camera", "#007aff", "How often the screen is captured and at what size."},
        {"marked", "Marked Moments", "star", "#ff9500", "Capture a window with a note when something matters."},
        {"voice", "Dictation", "mic", "#af52de",
         "Speak a note from anywhere, transcribed on this computer."},
        {"notes", "Notes", "note.text", "#e6b800",
         "Write a note from anywhere, in Markdown, with dictation."},
        {"webClips", "Web Clips", "globe", "#32ade6",
         "Clip the page you are reading in Chrome, Chromium or Brave into your day."},
        {"model", "Model", "brain", "#34c759",
         "The language model that describes screenshots and writes your daily summary."},
        {"prompts", "Prompts", "text.alignleft", "#5856d6",
         "The instructions sent to the model for each kind of request."},
        {"private", "Private", "lock", "#30b0c7",
         "Apps, sites and windows kept out of the summary and never sent to the model as screenshots."},
        {"permissions", "Permissions", "hand.raised", "#007aff",
         "Access Quillmere needs to see windows, the screen, browser tabs and the microphone."},
        {"storage", "Storage", "internaldrive", "#8e8e93",
         "Where your data is stored, how much space it takes and how long files are kept."},
    }};
    return entries[static_cast<std::size_t>(pane)];
}

} // namespace

std::string_view rawValue(SettingsPane pane) { return entry(pane).raw; }
std::string_view title(SettingsPane pane) { return entry(pane).title; }
std::string_view symbol(SettingsPane pane) { return entry(pane).symbol; }
std::string_view tint(SettingsPane pane) { return entry(pane).tint; }
std::string_view summary(SettingsPane pane) { return entry(pane).summary; }

std::optional<SettingsPane> fromRawValue(std::string_view text)
{
    for (SettingsPane pane : all) {
        if (rawValue(pane) == text)
            return pane;
    }
    return std::nullopt;
}

const std::vector<std::vector<SettingsPane>>& sidebarGroups()
{
    static const std::vector<std::vector<SettingsPane>> groups{
        {SettingsPane::general},
        {SettingsPane::activity, SettingsPane::screenshots, SettingsPane::marked, SettingsPane::voice,
         SettingsPane::notes, SettingsPane::webClips},
        {SettingsPane::model, SettingsPane::prompts, SettingsPane::privacy},
        {SettingsPane::permissions, SettingsPane::storage},
    };
    return groups;
}

} // namespace quillmere::SettingsPanes
