#include "app/program/TrayIcon.h"

#include "app/settings/HotkeyKeys.h"
#include "app/shell/AppModel.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quillmere {

TrayIcon::TrayIcon(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_menu(new QMenu)
    , m_icon(new QSystemTrayIcon(this))
{
    m_icon->setToolTip("Quillmere");
    m_icon->setContextMenu(m_menu);
    m_menu->setToolTipsVisible(true);
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::rebuildMenu);
    // Queued: a menu action may change the state while its own QAction is still emitting.
    connect(&m_model, &AppModel::stateChanged, this, [this] {
        updateIcon();
        if (!m_rebuildQueued) {
            m_rebuildQueued = true;
            QMetaObject::invokeMethod(this, &TrayIcon::rebuildMenu, Qt::QueuedConnection);
        }
    });
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    updateIcon();
    rebuildMenu();
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::show()
{
    m_icon->show();
}

QString TrayIcon::themeName(const std::string& symbol)
{
    if (symbol == "camera.fill")
        return "camera-photo";
    if (symbol == "star.fill")
        return "starred";
    if (symbol == "exclamationmark.triangle.fill")
        return "dialog-warning";
    if (symbol == "mic.fill")
        return "audio-input-microphone";
    if (symbol == "pause.circle")
        return "media-playback-pause";
    return "de.orvanto.Quillmere";
}

void TrayIcon::updateIcon()
{
    const std::string symbol = m_model.menuBarSymbol();
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    const QIcon fallback(":/icons/" + QString::fromStdString(symbol) + ".svg");
    m_icon->setIcon(QIcon::fromTheme(themeName(symbol), fallback));
}

void TrayIcon::rebuildMenu()
{
    m_rebuildQueued = false;
    m_menu->clear();
    for (const auto& item : m_model.menuItems()) {
        switch (item.kind) {
        case MenuContent::Item::Kind::separator: m_menu->addSeparator(); break;
        case MenuContent::Item::Kind::text: {
            // A status naming a file can be far wider than the menu's items; cut in the middle, it keeps
            // what it is about and the file's name.
            const QString text = QString::fromStdString(item.text);
            QAction* line = m_menu->addAction(
                QFontMetrics(m_menu->font()).elidedText(text, Qt::ElideMiddle, textLineWidth));
            line->setToolTip(text);
            line->setEnabled(false);
            break;
        }
        case MenuContent::Item::Kind::action: {
            QString text = QString::fromStdString(item.text);
            // Shown in the menu's shortcut column only: the desktop delivers the key to us from anywhere.
            if (item.globalShortcut)
                text += '\t' + HotkeyKeys::text(*item.globalShortcut);
            QAction* action = m_menu->addAction(text);
            connect(action, &QAction::triggered, &m_model, [this, what = item.action] { m_model.perform(what); });
            break;
        }
        }
    }
}

} // namespace quillmere
