#pragma once

#include "app/settings/PromptSectionsSheetModel.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QPushButton;

namespace quillmere {

// The checklist sheet of the prompts export and import: which sections take part. Accepting it leaves
// the chosen sections in chosen(); it writes nothing itself.
class PromptSectionsDialog final : public QDialog {
    Q_OBJECT

public:
    PromptSectionsDialog(PromptSectionsSheetModel model, QWidget* parent = nullptr);

    PromptSections chosen() const { return m_model.chosen(); }
    QCheckBox* box(PromptSection section) const { return m_boxes.at(section); }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void refresh();

    PromptSectionsSheetModel m_model;
    std::map<PromptSection, QCheckBox*> m_boxes;
    QPushButton* m_confirm;
};

} // namespace quillmere
