#include "app/settings/PromptKind.h"

#include "core/settings/Settings.h"

namespace quillmere::PromptKinds {

namespace {

struct Entry {
    std::string_view title;
    std::string_view placeholders;
    std::string_view footnote;
};

const Entry& entry(PromptKind kind)
{
    static const std::array<Entry, all.size()> entries{{
        {"Screenshot", "{{time}}, {{window}}", "Without placeholders, time and window are appended."},
        {"Daily Summary", "{{date}}, {{log}}, {{app_totals}}, {{marked}}, {{meetings}}, {{pages}}, {{notes}}",
         "Missing placeholders are appended in the order shown."},
        {"Marked Moment", "{{time}}, {{window}}, {{note}}",
         "Without placeholders, time, window and note are appended."},
        {"Meeting Digest", "{{title}}, {{time}}, {{notes}}, {{log}}",
         "Missing placeholders are appended in the order shown."},
        {"Search Answer", "{{question}}, {{today}}, {{sources}}",
         "Missing placeholders are appended in the order shown. Answers to search questions are not stored."},
        {"Page Digest", "{{title}}, {{url}}, {{time}}, {{content}}",
         "Missing placeholders are appended in the order shown. The page content is sent in full."},
    }};
    return entries[static_cast<std::size_t>(kind)];
}

} // namespace

std::string_view title(PromptKind kind) { return entry(kind).title; }
std::string_view placeholders(PromptKind kind) { return entry(kind).placeholders; }
std::string_view footnote(PromptKind kind) { return entry(kind).footnote; }

std::string_view defaultPrompt(PromptKind kind)
{
    switch (kind) {
    case PromptKind::screenshot: return Settings::defaultAnalysisPrompt;
    case PromptKind::summary: return Settings::defaultSummaryPrompt;
    case PromptKind::marked: return Settings::defaultMarkedPrompt;
    case PromptKind::meeting: return Settings::defaultMeetingPrompt;
    case PromptKind::search: return Settings::defaultSearchAnswerPrompt;
    case PromptKind::page: return Settings::defaultPagePrompt;
    }
    return {};
}

std::string Settings::*promptField(PromptKind kind)
{
    switch (kind) {
    case PromptKind::screenshot: return &Settings::analysisPrompt;
    case PromptKind::summary: return &Settings::summaryPrompt;
    case PromptKind::marked: return &Settings::markedPrompt;
    case PromptKind::meeting: return &Settings::meetingPrompt;
    case PromptKind::search: return &Settings::searchAnswerPrompt;
    case PromptKind::page: return &Settings::pagePrompt;
    }
    return &Settings::analysisPrompt;
}

std::optional<bool Settings::*> thinkingField(PromptKind kind)
{
    switch (kind) {
    case PromptKind::screenshot: return std::nullopt;
    case PromptKind::summary: return &Settings::summaryThinking;
    case PromptKind::marked: return &Settings::markedThinking;
    case PromptKind::meeting: return &Settings::meetingThinking;
    case PromptKind::search: return &Settings::searchAnswerThinking;
    case PromptKind::page: return &Settings::pageThinking;
    }
    return std::nullopt;
}

bool isEdited(PromptKind kind, const Settings& settings) { return settings.*promptField(kind) != defaultPrompt(kind); }

bool anyEdited(const Settings& settings)
{
    for (PromptKind kind : all) {
        if (isEdited(kind, settings))
            return true;
    }
    return false;
}

} // namespace quillmere::PromptKinds
