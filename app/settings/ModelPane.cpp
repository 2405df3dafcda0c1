#include "app/settings/ModelPane.h"

#include "app/settings/IconTile.h"
#include "app/shell/AppModel.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QColor colorOf(ConnectionState::Color color)
{
    switch (color) {
    case ConnectionState::Color::green: return QColor("#34c759");
    case ConnectionState::Color::red: return QColor("#ff3b30");
    case ConnectionState::Color::gray: break;
    }
    return QColor("#8e8e93");
}

void setIfDifferent(QLineEdit* field, const std::string& text)
{
    if (field->text() != qText(text))
        field->setText(qText(text));
}

} // namespace

ModelPane::ModelPane(SettingsStore& store, ConnectionState& connection, AppModel& app, QWidget* parent)
    : PaneForm(SettingsPane::model, parent)
    , m_model(store, connection)
    , m_tile(new IconTile("brain", colorOf(ConnectionState::Color::gray), 32))
    , m_status(new QLabel)
    , m_details(new QVBoxLayout)
    , m_spinner(new QProgressBar)
    , m_test(new QPushButton("Test Connection"))
    , m_baseURL(new QLineEdit)
    , m_modelName(new QLineEdit)
    , m_key(new QLineEdit)
    , m_keyBeingRead(secondaryLabel(qText(ModelPaneModel::keyBeingReadText)))
    , m_keyWarning(errorLabel())
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    texts->addWidget(m_status);
    texts->addLayout(m_details);
    row->addLayout(texts, 1);
    m_spinner->setRange(0, 0);
    m_spinner->setMaximumWidth(60);
    row->addWidget(m_spinner);
    row->addWidget(m_test, 0, Qt::AlignTop);
    addFreeSection()->addLayout(row);

    QFormLayout* server = addSection("Server", "Any OpenAI-compatible server. Include the /v1 prefix.");
    m_baseURL->setPlaceholderText("http://host:8080/v1");
    m_modelName->setPlaceholderText("qwen");
    m_key->setEchoMode(QLineEdit::Password);
    server->addRow("Base URL", m_baseURL);
    server->addRow("Model", m_modelName);
    server->addRow("API key", m_key);
    server->addRow(m_keyBeingRead);
    server->addRow(m_keyWarning);

    connect(m_test, &QPushButton::clicked, &m_model, &ModelPaneModel::test);
    connect(m_baseURL, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setBaseURL(stdText(text)); });
    connect(m_modelName, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setModel(stdText(text)); });
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.editAPIKey(stdText(text)); });
    connect(m_key, &QLineEdit::editingFinished, &m_model, &ModelPaneModel::finishAPIKey);
    connect(&app, &AppModel::quitAsked, &m_model, &ModelPaneModel::finishAPIKey);
    connect(&m_model, &ModelPaneModel::changed, this, &ModelPane::refresh);
    m_observation = store.observeWithKeyRead([this](const std::shared_ptr<const Settings>&) { refresh(); });
    refresh();
}

void ModelPane::hideEvent(QHideEvent* event)
{
    m_model.finishAPIKey();
    PaneForm::hideEvent(event);
}

void ModelPane::refresh()
{
    const Settings& settings = m_model.settings();
    m_tile->setTint(colorOf(m_model.statusColor()));
    m_status->setText(qText(m_model.statusText()));
    m_spinner->setVisible(m_model.statusText() == "Testing…");
    const bool canTest = m_model.canTest();
    if (!canTest && m_test->hasFocus()) {
        // A disabled button hands the focus on to Base URL, which selects its text: the pane holds it instead.
        setFocus(Qt::OtherFocusReason);
        m_testKeepsFocus = true;
    }
    m_test->setEnabled(canTest);
    if (canTest && m_testKeepsFocus) {
        m_testKeepsFocus = false;
        if (hasFocus())
            m_test->setFocus(Qt::OtherFocusReason);
    }
    clearLayout(m_details);
    for (const ModelPaneModel::Line& line : m_model.details()) {
        auto* label = secondaryLabel(qText(line.text));
        label->setObjectName("detailLine");
        if (line.style == ModelPaneModel::Line::Style::error)
            label->setStyleSheet("color: #d70015;");
        if (line.style == ModelPaneModel::Line::Style::error || line.style == ModelPaneModel::Line::Style::reply)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_details->addWidget(label);
    }
    setIfDifferent(m_baseURL, settings.llmBaseURL);
    setIfDifferent(m_modelName, settings.llmModel);
    setIfDifferent(m_key, m_model.apiKey());
    m_key->setPlaceholderText(qText(m_model.keyPlaceholder()));
    m_keyBeingRead->setVisible(m_model.keyBeingRead());
    const auto warning = m_model.keyWarning();
    m_keyWarning->setVisible(warning.has_value());
    m_keyWarning->setText(qText(warning.value_or("")));
}

} // namespace quillmere
