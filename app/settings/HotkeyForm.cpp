#include "app/settings/HotkeyForm.h"

#include "app/settings/HotkeyRecorder.h"
#include "app/settings/PaneForm.h"
#include "app/settings/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QFormLayout>

namespace quillmere {

HotkeyForm::HotkeyForm(PaneForm& form, SettingsStore* store, HotkeyRow::Action action)
    : QObject(&form)
    , m_row(HotkeyRow::of(action))
    , m_store(store)
    , m_recorder(new HotkeyRecorder)
{
    QFormLayout* section = form.addSection({}, qText(m_row.footer));
    section->addRow(qText(m_row.label), m_recorder);
    if (!m_store)
        return;
    m_recorder->setHotkey(m_row.current(m_store->settings()));
    connect(m_recorder, &HotkeyRecorder::hotkeyChanged, this,
            [this](std::optional<Hotkey> hotkey) { m_row.store(m_store, hotkey); });
    m_observation = m_store->observe([this](const std::shared_ptr<const Settings>& settings) {
        if (!m_recorder->isRecording())
            m_recorder->setHotkey(m_row.current(*settings));
    });
}

} // namespace quillmere
