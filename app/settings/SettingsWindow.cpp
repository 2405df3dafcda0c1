#include "app/settings/SettingsWindow.h"

#include "app/settings/DictationPane.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/IconTile.h"
#include "app/settings/ModelPane.h"
#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionsPane.h"
#include "app/settings/PrivatePane.h"
#include "app/settings/PromptsPane.h"
#include "app/settings/RecordingPane.h"
#include "app/settings/ShortcutPane.h"
#include "app/settings/StoragePane.h"
#include "app/settings/WebClipsPane.h"
#include "app/shell/AppModel.h"
#include "app/widgets/CloseShortcut.h"
#include "app/widgets/QtText.h"
#include "app/widgets/SymbolIcon.h"

#include <QEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillmere {

SettingsWindow::SettingsWindow(SettingsContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(context.model)
    , m_permissions(new PermissionMonitor(context.access, context.permissionChecks, this))
    , m_sidebar(new QListWidget)
    , m_detail(new QStackedLayout)
    , m_unavailable(new QWidget)
    , m_unavailableText(new QLabel)
    , m_startFromDefaults(new QPushButton(qText(SettingsWindowModel::startFromDefaultsTitle)))
{
    setWindowTitle(qText(titleText));
    setAttribute(Qt::WA_DeleteOnClose);
    addCloseShortcut(*this);
    setMinimumSize(760, 520);
    resize(820, 600);

    m_sidebar->setFixedWidth(215);
    m_sidebar->setIconSize(QSize(20, 20));
    m_sidebar->setSpacing(1);
    bool first = true;
    for (const auto& group : SettingsPanes::sidebarGroups()) {
        if (!first) {
            auto* gap = new QListWidgetItem(m_sidebar);
            gap->setFlags(Qt::NoItemFlags);
            gap->setSizeHint(QSize(0, 10));
        }
        first = false;
        for (SettingsPane pane : group) {
            auto* item = new QListWidgetItem(
                IconTile::icon(SettingsPanes::symbol(pane), QColor(qText(SettingsPanes::tint(pane))), 20),
                qText(SettingsPanes::title(pane)), m_sidebar);
            item->setData(Qt::UserRole, static_cast<int>(pane));
            m_rows[pane] = item;
        }
    }

    auto* unavailable = new QVBoxLayout(m_unavailable);
    unavailable->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcon::pixmap("exclamationmark.triangle", 48, palette().color(QPalette::PlaceholderText),
                                       devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    unavailable->addWidget(icon);
    auto* title = new QLabel(qText(SettingsWindowModel::unavailableTitle));
    title->setObjectName("unavailableTitle");
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    unavailable->addWidget(title);
    m_unavailableText->setTextFormat(Qt::PlainText);
    m_unavailableText->setWordWrap(true);
    m_unavailableText->setAlignment(Qt::AlignHCenter);
    unavailable->addWidget(m_unavailableText);
    m_startFromDefaults->setObjectName("startFromDefaults");
    unavailable->addWidget(m_startFromDefaults, 0, Qt::AlignHCenter);
    unavailable->addStretch(1);
    m_detail->addWidget(m_unavailable);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addLayout(m_detail, 1);

    connect(m_sidebar, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsSelectable)
            m_model.select(static_cast<SettingsPane>(item->data(Qt::UserRole).toInt()));
    });
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        // A click on empty space clears the selection: the stored pane stays chosen.
        const SettingsPane selected = m_model.selected();
        if (!m_rows.at(selected)->isSelected())
            m_rows.at(selected)->setSelected(true);
    });
    connect(m_startFromDefaults, &QPushButton::clicked, &m_model, &SettingsWindowModel::startFromDefaults);
    connect(&m_model, &SettingsWindowModel::changed, this, &SettingsWindow::showSelected);
    connect(m_permissions, &PermissionMonitor::changed, this, &SettingsWindow::updateBadge);
    showSelected();
    updateBadge();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::showSelected()
{
    const SettingsPane pane = m_model.selected();
    m_sidebar->setCurrentItem(m_rows.at(pane));
    const bool available = m_model.detail() == SettingsWindowModel::Detail::pane;
    if (available && m_pane && m_shownPane == pane)
        return;
    dropPane();
    if (!available) {
        m_unavailableText->setText(qText(m_model.unavailableText()));
        m_startFromDefaults->setVisible(m_model.offersStartFromDefaults());
        m_detail->setCurrentWidget(m_unavailable);
        return;
    }
    m_pane = buildPane(pane);
    m_shownPane = pane;
    m_detail->addWidget(m_pane);
    m_detail->setCurrentWidget(m_pane);
}

QWidget* SettingsWindow::buildPane(SettingsPane pane)
{
    AppModel& model = m_context.model;
    SettingsStore* store = model.settingsStore();
    switch (pane) {
    case SettingsPane::general: return new GeneralPane(*store, model, m_context.autostart);
    case SettingsPane::activity:
    case SettingsPane::screenshots: return new RecordingPane(pane, *store);
    case SettingsPane::marked:
    case SettingsPane::notes: return new ShortcutPane(pane, *store, model);
    case SettingsPane::voice: return new DictationPane(*store, model, m_context.speechModels);
    case SettingsPane::webClips:
        return new WebClipsPane(new WebClipsPaneModel(m_context.hostManifest(), model.hostPath(),
                                                      model.browserExtensionFolder()));
    case SettingsPane::model: return new ModelPane(*store, m_context.connection, model);
    case SettingsPane::prompts: return new PromptsPane(*store);
    case SettingsPane::privacy: return new PrivatePane(*store, m_context.runningApps, m_context.installedApps);
    case SettingsPane::permissions: return new PermissionsPane(*m_permissions);
    case SettingsPane::storage: return new StoragePane(model, m_context.clock);
    }
    return new QWidget;
}

void SettingsWindow::updateBadge()
{
    const int count = m_permissions->attentionCount();
    QString text = qText(SettingsPanes::title(SettingsPane::permissions));
    if (count > 0)
        text += "   (" + QString::number(count) + ")";
    m_rows.at(SettingsPane::permissions)->setText(text);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_permissions->run();
    // Shown again after a close: the pane asked for now, made afresh, before the first paint.
    m_model.reload();
    if (!m_pane)
        showSelected();
}

void SettingsWindow::hideEvent(QHideEvent* event)
{
    m_permissions->stop();
    // Closed, not minimised: a window kept to be shown again shows its pane as a new window would.
    if (!event->spontaneous())
        dropPane();
    QWidget::hideEvent(event);
}

void SettingsWindow::dropPane()
{
    if (!m_pane)
        return;
    m_detail->removeWidget(m_pane);
    m_pane->deleteLater();
    m_pane = nullptr;
    m_shownPane.reset();
}

bool SettingsWindow::event(QEvent* event)
{
    // Brought forward after another part stored a pane ("settings.pane"): follow it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::ZOrderChange)
        m_model.reload();
    return QWidget::event(event);
}

} // namespace quillmere
