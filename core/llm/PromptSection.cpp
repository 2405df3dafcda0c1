#include "core/llm/PromptSection.h"

namespace quillmere {

std::string_view promptSectionText(PromptSection section)
{
    switch (section) {
    case PromptSection::aboutMe: return "aboutMe";
    case PromptSection::screenshot: return "screenshot";
    case PromptSection::summary: return "summary";
    case PromptSection::marked: return "marked";
    case PromptSection::meeting: return "meeting";
    case PromptSection::page: return "page";
    }
    return {};
}

std::optional<PromptSection> promptSectionFromText(std::string_view text)
{
    for (PromptSection section : allPromptSections)
        if (promptSectionText(section) == text)
            return section;
    return std::nullopt;
}

std::string_view promptSectionTitle(PromptSection section)
{
    switch (section) {
    case PromptSection::aboutMe: return "About me";
    case PromptSection::screenshot: return "Screenshot prompt";
    case PromptSection::summary: return "Daily Summary prompt";
    case PromptSection::marked: return "Marked Moment prompt";
    case PromptSection::meeting: return "Meeting Digest prompt";
    case PromptSection::page: return "Page Digest prompt";
    }
    return {};
}

} // namespace quillmere
