#include "app/settings/HotkeyForm.h"

#include "app/settings/HotkeyRecorder.h"
#include "app/settings/PaneForm.h"
#include "app/shell/AppModel.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QFormLayout>
#include <QLabel>

namespace quillmere {

HotkeyForm::HotkeyForm(PaneForm& form, SettingsStore* store, const AppModel& app, HotkeyRow::Action action)
    : QObject(&form)
    , m_row(HotkeyRow::of(action))
    , m_store(store)
    , m_app(app)
    , m_recorder(new HotkeyRecorder)
    , m_problem(PaneForm::errorLabel())
{
    QFormLayout* section = form.addSection({}, qText(m_row.footer));
    section->addRow(qText(m_row.label), m_recorder);
    section->addRow(m_problem);
    showRegistration();
    connect(&m_app, &AppModel::shortcutsChanged, this, &HotkeyForm::showRegistration);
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

void HotkeyForm::showRegistration()
{
    const auto& registrations = m_app.shortcutRegistrations();
    const auto found = registrations.find(m_row.shortcutName());
    const std::string_view problem =
        found == registrations.end() ? std::string_view() : HotkeyRow::registrationProblem(found->second);
    m_problem->setText(qText(problem));
    m_problem->setVisible(!problem.empty());
}

} // namespace quillmere
