#pragma once

#include "app/settings/HotkeyRow.h"
#include "core/base/Subscription.h"

#include <QWidget>

namespace quillmere {

class HotkeyRecorder;
class PaneForm;
class SettingsStore;

// Adds the recorder section of one global shortcut to a pane: the recorder shows the stored shortcut,
// follows changes made elsewhere, and writes each recorded or cleared shortcut to the settings.
class HotkeyForm final : public QObject {
    Q_OBJECT

public:
    HotkeyForm(PaneForm& form, SettingsStore* store, HotkeyRow::Action action);

    HotkeyRecorder* recorder() const { return m_recorder; }

private:
    const HotkeyRow& m_row;
    SettingsStore* m_store;
    HotkeyRecorder* m_recorder;
    Subscription m_observation;
};

} // namespace quillmere
