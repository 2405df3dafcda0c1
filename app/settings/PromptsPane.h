#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/PromptsPaneModel.h"
#include "core/base/Subscription.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillmere {

// "About me", each kind's prompt with its thinking switch and reset, and the prompts file export and
// import through the sections sheet.
class PromptsPane final : public PaneForm {
    Q_OBJECT

public:
    explicit PromptsPane(SettingsStore& store, QWidget* parent = nullptr);

    PromptsPaneModel& model() { return m_model; }
    QPlainTextEdit* aboutMe() const { return m_aboutMe; }
    QPlainTextEdit* promptEditor() const { return m_prompt; }
    QCheckBox* thinking() const { return m_thinking; }
    QPushButton* resetButton() const { return m_reset; }
    // One checkable button per kind, its id the kind's index.
    QButtonGroup* kinds() const { return m_kinds; }

    void exportPrompts();
    void importPrompts();

private:
    void refresh();
    void showError(const std::string& text);

    PromptsPaneModel m_model;
    QPlainTextEdit* m_aboutMe;
    QButtonGroup* m_kinds;
    QPlainTextEdit* m_prompt;
    QCheckBox* m_thinking;
    QLabel* m_placeholders;
    QPushButton* m_reset;
    Subscription m_observation;
};

} // namespace quillmere
