#include "app/settings/GeneralPane.h"

#include "app/overview/ClockTime.h"
#include "app/settings/HotkeyForm.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <chrono>

namespace quillmere {

GeneralPane::GeneralPane(SettingsStore& store, const AppModel& app, AutostartEntry autostart, QWidget* parent)
    : PaneForm(SettingsPane::general, parent)
    , m_model(store, std::move(autostart))
    , m_launch(new QCheckBox("Launch at login"))
    , m_launchError(errorLabel())
    , m_dayStart(new QTimeEdit)
{
    QFormLayout* launch = addSection();
    launch->addRow(m_launch);
    launch->addRow(m_launchError);
    QFormLayout* day = addSection("Day", "Activity before this time counts toward the previous day.");
    m_dayStart->setDisplayFormat(QString::fromStdString(clockDisplayFormat(defaultClockLocale())));
    m_dayStart->setMaximumWidth(110);
    day->addRow("Day starts at", m_dayStart);
    new HotkeyForm(*this, &store, app, HotkeyRow::Action::search);

    connect(m_launch, &QCheckBox::toggled, &m_model, &GeneralPaneModel::setLaunchAtLogin);
    connect(m_dayStart, &QTimeEdit::timeChanged, this,
            [this](QTime time) { m_model.setDayStart(time.hour(), time.minute()); });
    connect(&m_model, &GeneralPaneModel::changed, this, &GeneralPane::refresh);
    m_observation = store.observe([this](const std::shared_ptr<const Settings>&) { refresh(); });
    refresh();
}

void GeneralPane::refresh()
{
    const QSignalBlocker blockLaunch(m_launch);
    const QSignalBlocker blockTime(m_dayStart);
    m_launch->setChecked(m_model.launchAtLogin());
    m_launchError->setVisible(m_model.launchError().has_value());
    m_launchError->setText(qText(m_model.launchError().value_or("")));
    const Instant now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    const auto [hour, minute] = m_model.shownDayStart(now, TimeZone::current());
    const QTime shown(hour, minute);
    if (m_dayStart->time() != shown)
        m_dayStart->setTime(shown);
}

} // namespace quillmere
