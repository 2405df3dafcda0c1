#include "app/settings/RecordingPane.h"

#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

namespace quillmere {

RecordingPane::RecordingPane(SettingsPane pane, SettingsStore& store, QWidget* parent)
    : PaneForm(pane, parent)
    , m_store(store)
{
    const bool activity = pane == SettingsPane::activity;
    QFormLayout* section = activity
        ? addSection({}, "A window must stay in front this long before it shows up in the timeline.")
        : addSection({}, "How long images are kept is set in Storage.");
    for (const SettingPicker* picker : activity ? std::vector{&SettingPicker::idleThreshold, &SettingPicker::switchDelay}
                                                : std::vector{&SettingPicker::captureInterval, &SettingPicker::imageEdge}) {
        auto* box = new QComboBox;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        section->addRow(qText(picker->label), box);
        m_pickers.emplace_back(picker, box);
        connect(box, &QComboBox::activated, this, [this, picker, box](int index) {
            picker->choose(m_store, box->itemData(index).toLongLong());
        });
    }
    if (!activity) {
        m_activeWindowOnly = new QCheckBox("Capture active window only");
        addSection({}, "Captures the whole display instead when no window is open, when Quillmere is in front, or "
                       "when the window covers less than 10% of its display.")
            ->addRow(m_activeWindowOnly);
        connect(m_activeWindowOnly, &QCheckBox::toggled, this, [this](bool on) {
            m_store.update([on](Settings& settings) { settings.captureActiveWindowOnly = on; });
        });
    }
    m_observation = m_store.observe([this](const std::shared_ptr<const Settings>&) { refresh(); });
    refresh();
}

void RecordingPane::refresh()
{
    const Settings& settings = m_store.settings();
    for (const auto& [picker, box] : m_pickers) {
        const QSignalBlocker block(box);
        box->clear();
        for (std::int64_t value : picker->choices(settings))
            box->addItem(qText(picker->entryText(value)), QVariant::fromValue<qlonglong>(value));
        box->setCurrentIndex(box->findData(QVariant::fromValue<qlonglong>(picker->current(settings))));
    }
    if (m_activeWindowOnly) {
        const QSignalBlocker block(m_activeWindowOnly);
        m_activeWindowOnly->setChecked(settings.captureActiveWindowOnly);
    }
}

} // namespace quillmere
