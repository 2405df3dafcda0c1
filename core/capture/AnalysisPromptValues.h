#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/capture/Screenshot.h"
#include "core/llm/PromptTemplate.h"
#include "core/tracking/ForegroundState.h"

#include <optional>
#include <string>
#include <vector>

// The named values that fill the screenshot and marked-moment prompts.
namespace quillmere::AnalysisPromptValues {

// "time" (Time), "window" (Window) and "scope" (Captured) of a screenshot; no scope reads "the screen".
std::vector<PromptTemplate::Value> analysisValues(Instant takenAt, const TimeZone& zone, const std::optional<ForegroundState>& window,
                                  std::optional<ScreenshotScope> scope);

// The screenshot's values, then "note" (Note): the note trimmed, "none" when absent or blank.
std::vector<PromptTemplate::Value> markedValues(Instant takenAt, const TimeZone& zone, const std::optional<ForegroundState>& window,
                                std::optional<ScreenshotScope> scope, const std::optional<std::string>& note);

} // namespace quillmere::AnalysisPromptValues
