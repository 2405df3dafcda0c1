#include "app/program/TrayIcon.h"

#include "app/settings/HotkeyKeys.h"
#include "app/shell/AppModel.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>

namespace quillmere {

namespace {

QString shownText(const MenuContent::Item& item, const QFont& font)
{
    const QString text = QString::fromStdString(item.text);
    if (item.kind == MenuContent::Item::Kind::text)
        return QFontMetrics(font).elidedText(text, Qt::ElideRight, TrayIcon::textLineWidth);
    // Shown in the menu's shortcut column only: the desktop delivers the key to us from anywhere.
    return item.globalShortcut ? text + '\t' + HotkeyKeys::text(*item.globalShortcut) : text;
}

// Whether the menu holds these items in this order, whatever their texts say.
bool holds(const QList<QAction*>& actions, const std::vector<MenuContent::Item>& items)
{
    if (actions.size() != static_cast<qsizetype>(items.size()))
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        const bool separator = items[i].kind == MenuContent::Item::Kind::separator;
        if (action->isSeparator() != separator
            || (!separator && action->data().toInt() != static_cast<int>(items[i].action)))
            return false;
    }
    return true;
}

} // namespace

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
    const std::vector<MenuContent::Item> items = m_model.menuItems();
    // Built anew only when its items changed: the menu open meanwhile keeps the item the keys are on.
    if (holds(m_menu->actions(), items)) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            QAction* action = m_menu->actions()[static_cast<qsizetype>(i)];
            if (items[i].kind != MenuContent::Item::Kind::separator)
                action->setText(shownText(items[i], m_menu->font()));
            if (items[i].kind == MenuContent::Item::Kind::text)
                action->setToolTip(QString::fromStdString(items[i].text));
        }
    } else {
        m_menu->clear();
        for (const auto& item : items) {
            if (item.kind == MenuContent::Item::Kind::separator) {
                m_menu->addSeparator();
                continue;
            }
            QAction* action = m_menu->addAction(shownText(item, m_menu->font()));
            action->setData(static_cast<int>(item.action));
            if (item.kind == MenuContent::Item::Kind::text) {
                // A status line cut at its end keeps what it is about; it is whole in its tooltip.
                action->setToolTip(QString::fromStdString(item.text));
                action->setEnabled(false);
            } else {
                connect(action, &QAction::triggered, &m_model, [this, what = item.action] { m_model.perform(what); });
            }
        }
    }
    if (m_menu->isVisible())
        keepOnScreen();
}

void TrayIcon::keepOnScreen()
{
    // An open menu grows to the right and down from where it opened: a longer status line would push
    // its right edge, the shortcuts beside its items, off the screen.
    const QScreen* screen = m_menu->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(m_menu->pos(), m_menu->sizeHint());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    m_menu->setGeometry(frame);
}

} // namespace quillmere
