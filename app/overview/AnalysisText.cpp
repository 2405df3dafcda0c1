#include "app/overview/AnalysisText.h"

namespace quillmere {

AnalysisText AnalysisText::of(const DayScreenshot& shot)
{
    switch (shot.status) {
    case ScreenshotStatus::pending:
        if (shot.analysis)
            return {*shot.analysis, Style::secondary, true};
        return {"Pending analysis", Style::secondary, false};
    case ScreenshotStatus::done: return {shot.analysis.value_or(""), Style::normal, false};
    case ScreenshotStatus::failed:
        // A failed redo keeps the earlier description.
        if (shot.analysis)
            return {*shot.analysis, Style::normal, false};
        return {"Analysis failed: " + shot.lastError.value_or("unknown error"), Style::failure, false};
    case ScreenshotStatus::skipped: return {"Not analysed (private)", Style::locked, false};
    case ScreenshotStatus::awaitingNote: return {"Waiting for note", Style::secondary, false};
    }
    return {};
}

} // namespace quillmere
