#pragma once

#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace quillmere {

// A part of the prompts file that can be exported and imported on its own.
enum class PromptSection { aboutMe, screenshot, summary, marked, meeting, page };

using PromptSections = std::set<PromptSection>;

// In the order the prompts pane lists them.
inline constexpr std::array<PromptSection, 6> allPromptSections{
    PromptSection::aboutMe, PromptSection::screenshot, PromptSection::summary,
    PromptSection::marked,  PromptSection::meeting,    PromptSection::page};

// The case's name, also its key in the file.
std::string_view promptSectionText(PromptSection section);
// The section of that name; nothing for any other text.
std::optional<PromptSection> promptSectionFromText(std::string_view text);
// The check box label, such as "Daily Summary prompt".
std::string_view promptSectionTitle(PromptSection section);

} // namespace quillmere
