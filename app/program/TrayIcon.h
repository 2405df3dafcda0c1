#pragma once

#include <QObject>

#include <string>

class QMenu;
class QSystemTrayIcon;

namespace quillmere {

class AppModel;

// The tray icon and its menu: the icon follows the model's state symbol, the menu is built afresh
// from the model's items each time it opens and whenever the state changes.
class TrayIcon final : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(AppModel& model, QObject* parent = nullptr);
    ~TrayIcon() override;

    void show();
    QMenu* menu() const { return m_menu; }

    // The widest a text line of the menu (its status line) is drawn, in pixels: a wider one is cut in its
    // middle, and its tooltip holds it whole.
    static constexpr int textLineWidth = 400;

    // The freedesktop theme name standing for a state symbol.
    static QString themeName(const std::string& symbol);

private:
    void rebuildMenu();
    void updateIcon();

    AppModel& m_model;
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
    std::string m_symbol;
    bool m_rebuildQueued = false;
};

} // namespace quillmere
