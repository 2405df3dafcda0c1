#pragma once

#include "app/settings/SettingsContext.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillmere {

class PermissionMonitor;
class WelcomeModel;

// The first run's welcome: four steps with their live state, and "Get Started", which completes the
// setup and starts recording. Shows nothing without settings.
class WelcomeWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view sceneId = "intro";
    static constexpr std::string_view titleText = "Welcome to Quillmere";

    explicit WelcomeWindow(SettingsContext& context, QWidget* parent = nullptr);

    WelcomeModel& model() { return *m_model; }
    PermissionMonitor& permissions() { return *m_permissions; }
    QPushButton* getStartedButton() const { return m_getStarted; }
    QPlainTextEdit* aboutMe() const { return m_aboutMe; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    PermissionMonitor* m_permissions;
    WelcomeModel* m_model;
    QLabel* m_screenRecording = nullptr;
    QLabel* m_accessibility = nullptr;
    QLabel* m_modelStatus = nullptr;
    QLabel* m_prompts = nullptr;
    QPlainTextEdit* m_aboutMe = nullptr;
    QPushButton* m_getStarted = nullptr;
};

} // namespace quillmere
