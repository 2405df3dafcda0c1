#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

struct Settings;

// The six kinds of model request whose prompt the user edits, in the order the Prompts pane shows them.
enum class PromptKind { screenshot, summary, marked, meeting, search, page };

namespace PromptKinds {

inline constexpr std::array all{PromptKind::screenshot, PromptKind::summary, PromptKind::marked,
                                PromptKind::meeting,    PromptKind::search,  PromptKind::page};

std::string_view title(PromptKind kind);
std::string_view placeholders(PromptKind kind);
std::string_view footnote(PromptKind kind);
std::string_view defaultPrompt(PromptKind kind);
std::string Settings::*promptField(PromptKind kind);
// None for the screenshot prompt, which has no thinking switch.
std::optional<bool Settings::*> thinkingField(PromptKind kind);
// The prompt differs from its built-in text (exact comparison; white space counts).
bool isEdited(PromptKind kind, const Settings& settings);
// Any of the six is edited.
bool anyEdited(const Settings& settings);

} // namespace PromptKinds

} // namespace quillmere
