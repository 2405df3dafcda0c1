#pragma once

#include "core/day/DayScreenshot.h"

#include <string>

namespace quillmere {

// What a screenshot's row says about its description: the model's text, or the state its analysis is in.
struct AnalysisText {
    enum class Style {
        normal,    // the description
        secondary, // a dimmed description or a state
        failure,   // red
        locked,    // secondary, with a lock symbol
    };

    std::string text{};
    Style style = Style::normal;
    // "Updating analysis…" follows: an earlier description is being redone.
    bool updating = false;

    static AnalysisText of(const DayScreenshot& shot);

    friend bool operator==(const AnalysisText&, const AnalysisText&) = default;
};

} // namespace quillmere
