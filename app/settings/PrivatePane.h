#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/PrivatePaneModel.h"
#include "core/base/Subscription.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quillmere {

// The privacy rules, live, and a new rule made of an app, a domain and a title text.
class PrivatePane final : public PaneForm {
    Q_OBJECT

public:
    // The app menu lists `running()` under "Running"; "Choose…" offers `installed()`.
    PrivatePane(SettingsStore& store, std::function<std::vector<AppChoice>()> running,
                std::function<std::vector<AppChoice>()> installed, QWidget* parent = nullptr);

    PrivatePaneModel& model() { return m_model; }
    QLineEdit* domainField() const { return m_domain; }
    QLineEdit* titleField() const { return m_title; }
    QPushButton* addButton() const { return m_add; }
    // A pop-up button as wide as its title and menu arrow.
    QPushButton* appMenu() const { return m_app; }

private:
    void refresh();
    void buildMenu();
    void chooseInstalled();

    PrivatePaneModel m_model;
    std::function<std::vector<AppChoice>()> m_running;
    std::function<std::vector<AppChoice>()> m_installed;
    QVBoxLayout* m_rules;
    QPushButton* m_app;
    QLineEdit* m_domain;
    QLineEdit* m_title;
    QPushButton* m_add;
    Subscription m_observation;
};

} // namespace quillmere
