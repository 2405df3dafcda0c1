#include "app/settings/PermissionsPane.h"

#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionRow.h"
#include "app/widgets/QtText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QString dotColor(PermissionState state)
{
    switch (state) {
    case PermissionState::granted: return "#34c759";
    case PermissionState::denied:
    case PermissionState::notRequested: return "#ff9500";
    case PermissionState::unknown: break;
    }
    return "#8e8e93";
}

} // namespace

PermissionsPane::PermissionsPane(PermissionMonitor& monitor, QWidget* parent)
    : PaneForm(SettingsPane::permissions, parent)
    , m_monitor(monitor)
    , m_rows(addSection({}, qText(PermissionRow::footer)))
{
    connect(&m_monitor, &PermissionMonitor::changed, this, &PermissionsPane::refresh);
    refresh();
}

void PermissionsPane::refresh()
{
    clearLayout(m_rows);
    for (const PermissionRow& row : PermissionRow::rows(m_monitor)) {
        auto* content = new QWidget;
        content->setObjectName(qText("permission:" + row.label));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(2);
        auto* line = new QHBoxLayout;
        auto* dot = new QLabel;
        dot->setFixedSize(8, 8);
        dot->setStyleSheet("border-radius: 4px; background: " + dotColor(row.state) + ";");
        line->addWidget(dot);
        auto* state = secondaryLabel(qText(row.status));
        state->setObjectName("state");
        line->addWidget(state, 1);
        column->addLayout(line);
        auto* needs = secondaryLabel(qText(row.needs));
        needs->setObjectName("needs");
        QFont small = needs->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        needs->setFont(small);
        column->addWidget(needs);
        m_rows->addRow(qText(row.label), content);
    }
}

} // namespace quillmere
