#include "app/settings/PromptSectionsSheetModel.h"

namespace quillmere {

PromptSectionsSheetModel::PromptSectionsSheetModel(Mode mode, PromptSections available, PromptSections selection)
    : m_mode(mode)
    , m_available(std::move(available))
    , m_selection(std::move(selection))
{
}

std::string_view PromptSectionsSheetModel::title() const
{
    return m_mode == Mode::exporting ? "Export Prompts" : "Import Prompts";
}

std::string_view PromptSectionsSheetModel::explanation() const
{
    return m_mode == Mode::exporting ? "Only the checked sections are written. The file holds no other setting."
                                     : "The checked sections replace your current ones. This cannot be undone.";
}

std::string_view PromptSectionsSheetModel::confirmText() const
{
    return m_mode == Mode::exporting ? "Save…" : "Replace";
}

void PromptSectionsSheetModel::setChecked(PromptSection section, bool checked)
{
    if (checked)
        m_selection.insert(section);
    else
        m_selection.erase(section);
}

std::string PromptSectionsSheetModel::label(PromptSection section) const
{
    std::string text(promptSectionTitle(section));
    if (!isAvailable(section))
        text += " (not in file)";
    return text;
}

PromptSections PromptSectionsSheetModel::chosen() const
{
    PromptSections result;
    for (PromptSection section : m_selection) {
        if (m_available.contains(section))
            result.insert(section);
    }
    return result;
}

} // namespace quillmere
