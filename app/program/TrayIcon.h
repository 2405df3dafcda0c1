#pragma once

#include <QObject>

#include <string>

class QMenu;
class QSystemTrayIcon;

namespace quillmere {

class AppModel;

// The tray icon and its menu: the icon follows the model's state symbol, the menu the model's items
// each time it opens and whenever the state changes (new texts in place while the items stay the same,
// so an open menu keeps the item the keys are on), and an open menu that grows stays on its screen.
class TrayIcon final : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(AppModel& model, QObject* parent = nullptr);
    ~TrayIcon() override;

    void show();
    QMenu* menu() const { return m_menu; }

    // The widest a text line of the menu (its status line) is drawn, in pixels: a wider one is cut at its
    // end, so what it is about stays, and its tooltip holds it whole.
    static constexpr int textLineWidth = 400;

    // The freedesktop theme name standing for a state symbol.
    static QString themeName(const std::string& symbol);

private:
    void rebuildMenu();
    // Moves the open menu back inside its screen's available area where it grew past it.
    void keepOnScreen();
    void updateIcon();

    AppModel& m_model;
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
    std::string m_symbol;
    bool m_rebuildQueued = false;
};

} // namespace quillmere
