#include "app/settings/PaneHeader.h"

#include "app/settings/IconTile.h"
#include "app/settings/PaneForm.h"
#include "app/widgets/QtText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

PaneHeader::PaneHeader(SettingsPane pane, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(40, 4, 40, 4);
    auto* tile = new IconTile(SettingsPanes::symbol(pane), QColor(qText(SettingsPanes::tint(pane))), 54);
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    auto* title = new QLabel(qText(SettingsPanes::title(pane)));
    title->setObjectName("paneTitle");
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    title->setFont(font);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto* summary = PaneForm::secondaryLabel(qText(SettingsPanes::summary(pane)));
    summary->setObjectName("paneSummary");
    summary->setAlignment(Qt::AlignHCenter);
    layout->addWidget(summary);
}

} // namespace quillmere
