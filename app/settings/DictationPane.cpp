#include "app/settings/DictationPane.h"

#include "app/settings/HotkeyForm.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace quillmere {

namespace {

void fill(QComboBox* box, const std::vector<DictationPaneModel::Choice>& choices, const std::string& stored)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& choice : choices)
        box->addItem(qText(choice.name), qText(choice.identifier));
    box->setCurrentIndex(box->findData(qText(stored)));
}

} // namespace

DictationPane::DictationPane(SettingsStore& store, const AppModel& app, std::shared_ptr<SpeechModelSource> models,
                             QWidget* parent)
    : PaneForm(SettingsPane::voice, parent)
    , m_model(store, std::move(models))
    , m_primary(new QComboBox)
    , m_secondary(new QComboBox)
{
    new HotkeyForm(*this, &store, app, HotkeyRow::Action::recordVoiceNote);
    QFormLayout* languages =
        addSection({}, "Dictation starts in the primary language. Ctrl+L while dictating switches to the other one.");
    languages->addRow("Primary language", m_primary);
    languages->addRow("Secondary language", m_secondary);
    m_models = addSection("Speech Models");

    connect(m_primary, &QComboBox::activated, this,
            [this](int index) { m_model.setPrimary(stdText(m_primary->itemData(index).toString())); });
    connect(m_secondary, &QComboBox::activated, this,
            [this](int index) { m_model.setSecondary(stdText(m_secondary->itemData(index).toString())); });
    connect(&m_model, &DictationPaneModel::changed, this, &DictationPane::refresh);
    m_observation = store.observe([this](const std::shared_ptr<const Settings>&) { refresh(); });
    m_model.loadSupportedLocales();
    m_model.refreshStatuses();
}

void DictationPane::refresh()
{
    fill(m_primary, m_model.languageChoices(m_model.primary()), m_model.primary());
    fill(m_secondary, m_model.languageChoices(m_model.secondary()), m_model.secondary());
    clearLayout(m_models);
    for (const std::string& identifier : m_model.modelRows()) {
        auto* content = new QWidget;
        content->setObjectName(qText("model:" + identifier));
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        const auto status = m_model.status(identifier);
        const bool downloading = status && status->kind == SpeechModelStatus::Kind::downloading;
        if (!status || downloading) {
            auto* bar = new QProgressBar;
            bar->setTextVisible(false);
            bar->setMaximumWidth(120);
            if (status && status->fraction) {
                bar->setRange(0, 1000);
                bar->setValue(static_cast<int>(*status->fraction * 1000));
            } else {
                bar->setRange(0, 0);
            }
            row->addWidget(bar);
        }
        if (status) {
            QLabel* text = secondaryLabel(qText(m_model.statusText(identifier)));
            text->setWordWrap(false);
            if (m_model.failure(identifier) && status->kind == SpeechModelStatus::Kind::missing)
                text->setStyleSheet("color: #d70015;");
            row->addWidget(text, 1);
        }
        if (status && status->kind == SpeechModelStatus::Kind::missing) {
            auto* download = new QPushButton("Download");
            connect(download, &QPushButton::clicked, this, [this, identifier] { m_model.download(identifier); });
            row->addWidget(download);
        }
        row->addStretch(1);
        m_models->addRow(qText(DictationPaneModel::displayName(identifier)), content);
    }
}

} // namespace quillmere
