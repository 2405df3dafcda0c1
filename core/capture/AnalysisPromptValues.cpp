#include "core/capture/AnalysisPromptValues.h"

#include "core/base/Text.h"

namespace quillmere::AnalysisPromptValues {
namespace {

std::string scopeText(std::optional<ScreenshotScope> scope)
{
    if (!scope)
        return "the screen";
    switch (*scope) {
    case ScreenshotScope::window:
        return "one window";
    case ScreenshotScope::display:
        return "the whole screen";
    }
    return "the screen";
}

} // namespace

std::vector<PromptTemplate::Value> analysisValues(Instant takenAt, const TimeZone& zone, const std::optional<ForegroundState>& window,
                                  std::optional<ScreenshotScope> scope)
{
    return {
        {"time", "Time", PromptTemplate::timeText(takenAt, zone)},
        {"window", "Window", PromptTemplate::windowText(window)},
        {"scope", "Captured", scopeText(scope)},
    };
}

std::vector<PromptTemplate::Value> markedValues(Instant takenAt, const TimeZone& zone, const std::optional<ForegroundState>& window,
                                std::optional<ScreenshotScope> scope, const std::optional<std::string>& note)
{
    std::vector<PromptTemplate::Value> values = analysisValues(takenAt, zone, window, scope);
    std::string noteText = note ? Text::trimmed(*note) : std::string();
    values.push_back({"note", "Note", noteText.empty() ? "none" : std::move(noteText)});
    return values;
}

} // namespace quillmere::AnalysisPromptValues
