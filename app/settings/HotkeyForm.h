#pragma once

#include "app/settings/HotkeyRow.h"
#include "core/base/Subscription.h"

#include <QWidget>

class QLabel;

namespace quillmere {

class AppModel;
class HotkeyRecorder;
class PaneForm;
class SettingsStore;

// Adds the recorder section of one global shortcut to a pane: the recorder shows the stored shortcut,
// follows changes made elsewhere, and writes each recorded or cleared shortcut to the settings. Under
// it, a line says when the application could not register the shortcut (another program holds it).
class HotkeyForm final : public QObject {
    Q_OBJECT

public:
    HotkeyForm(PaneForm& form, SettingsStore* store, const AppModel& app, HotkeyRow::Action action);

    HotkeyRecorder* recorder() const { return m_recorder; }
    // Hidden while the shortcut is registered.
    QLabel* problem() const { return m_problem; }

private:
    void showRegistration();

    const HotkeyRow& m_row;
    SettingsStore* m_store;
    const AppModel& m_app;
    HotkeyRecorder* m_recorder;
    QLabel* m_problem;
    Subscription m_observation;
};

} // namespace quillmere
