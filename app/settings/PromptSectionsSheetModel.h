#pragma once

#include "core/llm/PromptSection.h"

#include <string>
#include <string_view>

namespace quillmere {

// The checklist that chooses which sections of a prompts file are exported or imported. Reads and
// writes nothing: the chosen sections go to whoever confirms.
class PromptSectionsSheetModel {
public:
    enum class Mode { exporting, importing };

    PromptSectionsSheetModel(Mode mode, PromptSections available, PromptSections selection);

    Mode mode() const { return m_mode; }
    std::string_view title() const;
    std::string_view explanation() const;
    std::string_view confirmText() const;

    bool isAvailable(PromptSection section) const { return m_available.contains(section); }
    bool isChecked(PromptSection section) const { return m_selection.contains(section); }
    void setChecked(PromptSection section, bool checked);
    // "Screenshot prompt", with " (not in file)" for a section that cannot be chosen.
    std::string label(PromptSection section) const;
    // What confirming hands on: the checked sections that are available.
    PromptSections chosen() const;
    bool canConfirm() const { return !chosen().empty(); }

private:
    Mode m_mode;
    PromptSections m_available;
    PromptSections m_selection;
};

} // namespace quillmere
