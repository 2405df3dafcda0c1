#include "app/settings/PromptSectionsDialog.h"

#include "app/settings/PaneForm.h"
#include "app/widgets/CloseShortcut.h"
#include "app/widgets/QtText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

PromptSectionsDialog::PromptSectionsDialog(PromptSectionsSheetModel model, QWidget* parent)
    : QDialog(parent)
    , m_model(std::move(model))
    , m_confirm(new QPushButton(qText(m_model.confirmText())))
{
    setWindowTitle(qText(m_model.title()));
    addCloseShortcut(*this);
    setFixedWidth(340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(qText(m_model.title()));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* list = new QVBoxLayout;
    list->setSpacing(6);
    for (PromptSection section : allPromptSections) {
        auto* box = new QCheckBox(qText(m_model.label(section)));
        box->setEnabled(m_model.isAvailable(section));
        m_boxes[section] = box;
        list->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, section](bool on) {
            m_model.setChecked(section, on);
            refresh();
        });
    }
    layout->addLayout(list);
    layout->addWidget(PaneForm::secondaryLabel(qText(m_model.explanation())));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton("Cancel");
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    m_confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_model.canConfirm())
            accept();
    });
    refresh();
}

void PromptSectionsDialog::refresh()
{
    for (const auto& [section, box] : m_boxes) {
        const QSignalBlocker block(box);
        box->setChecked(m_model.isChecked(section));
    }
    m_confirm->setEnabled(m_model.canConfirm());
}

} // namespace quillmere
