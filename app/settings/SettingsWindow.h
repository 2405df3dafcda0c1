#pragma once

#include "app/settings/SettingsContext.h"
#include "app/settings/SettingsWindowModel.h"

#include <QWidget>

#include <map>

class QLabel;
class QPushButton;
class QListWidget;
class QListWidgetItem;
class QStackedLayout;

namespace quillmere {

class PermissionMonitor;

// The settings window: the twelve panes in a sidebar of four groups, the chosen pane beside it
// (built afresh each time it is chosen, and when the window is shown again after a close), and the
// permission states polled once a second while shown. It deletes itself when closed unless whoever
// shows it keeps it to be shown again.
class SettingsWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view sceneId = "settings";
    static constexpr std::string_view titleText = "Quillmere Settings";

    explicit SettingsWindow(SettingsContext& context, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsWindowModel& model() { return m_model; }
    PermissionMonitor& permissions() { return *m_permissions; }
    QListWidget* sidebar() const { return m_sidebar; }
    // The pane shown now; null while the unavailable state shows.
    QWidget* pane() const { return m_pane; }
    QWidget* unavailableView() const { return m_unavailable; }
    // Builds the detail again for the stored pane.
    void showSelected();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* buildPane(SettingsPane pane);
    void dropPane();
    void updateBadge();

    SettingsContext& m_context;
    SettingsWindowModel m_model;
    PermissionMonitor* m_permissions;
    QListWidget* m_sidebar;
    std::map<SettingsPane, QListWidgetItem*> m_rows;
    QStackedLayout* m_detail;
    QWidget* m_unavailable;
    QLabel* m_unavailableText;
    QPushButton* m_startFromDefaults;
    QWidget* m_pane = nullptr;
    std::optional<SettingsPane> m_shownPane;
};

} // namespace quillmere
