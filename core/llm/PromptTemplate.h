#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/tracking/ForegroundState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fills a prompt template from named values; a value's placeholder is "{{" + name + "}}".
namespace quillmere::PromptTemplate {

struct Value {
    // The placeholder name, without braces.
    std::string name;
    // Shown before the text when the value is appended rather than substituted.
    std::string label;
    std::string text;

    friend bool operator==(const Value&, const Value&) = default;
};

// All or nothing: when the template mentions any placeholder of the values, every placeholder is
// replaced and nothing is added; otherwise each value is appended as a line "label: text".
std::string render(std::string_view templateText, const std::vector<Value>& values);

// Each value on its own: mentioned placeholders are replaced, and every value the template does not
// mention is appended as a block "label: text" (or "label:\ntext" when the text spans lines).
std::string renderAppendingMissing(std::string_view templateText, const std::vector<Value>& values);

// "yyyy-MM-dd HH:mm" of the instant in the Gregorian calendar of the zone.
std::string timeText(Instant at, const TimeZone& zone);

// The application name, title and page URL joined by " — " (title and URL only when present);
// "unknown" without a state.
std::string windowText(const std::optional<ForegroundState>& window);

} // namespace quillmere::PromptTemplate
