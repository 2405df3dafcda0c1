#include "app/details/ConfirmStrip.h"

#include "app/details/DetailStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

ConfirmStrip::ConfirmStrip(const QString& title, const QString& message, const QString& action,
                           std::function<void()> confirmed, std::function<void()> dismissed, QWidget* parent)
    : QFrame(parent)
{
    using namespace DetailStyle;
    setObjectName("confirmation");
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->addWidget(label(title, Font::headline));
    column->addWidget(label(message, Font::callout, Tone::secondary));
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* cancel = button("Cancel");
    QPushButton* confirm = button(action, ButtonLook::destructive);
    confirm->setObjectName("confirmAction");
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [dismissed] { dismissed(); });
    connect(confirm, &QPushButton::clicked, this, [confirmed, dismissed] {
        dismissed();
        confirmed();
    });
}

} // namespace quillmere
