#include "app/settings/PromptsPane.h"

#include "app/settings/PromptSectionsDialog.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <variant>

namespace quillmere {

namespace {

// Six kinds do not fit the pane's width in one row at the window's smallest size: two rows of three.
constexpr int kindsPerRow = 3;

void setIfDifferent(QPlainTextEdit* editor, const std::string& text)
{
    if (editor->toPlainText() != qText(text))
        editor->setPlainText(qText(text));
}

} // namespace

PromptsPane::PromptsPane(SettingsStore& store, QWidget* parent)
    : PaneForm(SettingsPane::prompts, parent)
    , m_model(store)
    , m_aboutMe(new QPlainTextEdit)
    , m_kinds(new QButtonGroup(this))
    , m_prompt(new QPlainTextEdit)
    , m_thinking(new QCheckBox("Let the model think\nBetter results, but can take several minutes."))
    , m_placeholders(new QLabel)
    , m_reset(new QPushButton("Reset to Default"))
{
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_aboutMe->setFont(mono);
    m_aboutMe->setMinimumHeight(80);
    m_aboutMe->setMaximumHeight(120);
    m_aboutMe->setAccessibleName("About me");
    addFreeSection("About me", "Sent to the model with every screenshot, marked moment, meeting digest, page digest, "
                               "summary and search question.")
        ->addWidget(m_aboutMe);

    QVBoxLayout* prompt = addFreeSection({}, " ");
    QLabel* footer = lastFooter();
    auto* kinds = new QGridLayout;
    kinds->setSpacing(4);
    for (PromptKind kind : PromptKinds::all) {
        const int index = static_cast<int>(kind);
        auto* segment = new QPushButton(qText(PromptKinds::title(kind)));
        segment->setCheckable(true);
        m_kinds->addButton(segment, index);
        kinds->addWidget(segment, index / kindsPerRow, index % kindsPerRow);
    }
    prompt->addLayout(kinds);
    m_prompt->setFont(mono);
    m_prompt->setMinimumHeight(260);
    prompt->addWidget(m_prompt);
    prompt->addWidget(m_thinking);
    auto* placeholderRow = new QHBoxLayout;
    m_placeholders->setTextFormat(Qt::PlainText);
    m_placeholders->setWordWrap(true);
    placeholderRow->addWidget(m_placeholders, 1);
    placeholderRow->addWidget(m_reset);
    prompt->addLayout(placeholderRow);

    auto* share = new QHBoxLayout;
    share->addWidget(secondaryLabel("Share \"About me\" and the prompts as a JSON file."), 1);
    auto* importButton = new QPushButton("Import…");
    auto* exportButton = new QPushButton("Export…");
    share->addWidget(importButton);
    share->addWidget(exportButton);
    addFreeSection()->addLayout(share);

    connect(m_aboutMe, &QPlainTextEdit::textChanged, this, [this] { m_model.setUserContext(stdText(m_aboutMe->toPlainText())); });
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] { m_model.setPrompt(stdText(m_prompt->toPlainText())); });
    connect(m_thinking, &QCheckBox::toggled, &m_model, &PromptsPaneModel::setThinking);
    connect(m_kinds, &QButtonGroup::idClicked, this,
            [this](int index) { m_model.setKind(PromptKinds::all.at(static_cast<std::size_t>(index))); });
    connect(m_reset, &QPushButton::clicked, &m_model, &PromptsPaneModel::resetPrompt);
    connect(exportButton, &QPushButton::clicked, this, &PromptsPane::exportPrompts);
    connect(importButton, &QPushButton::clicked, this, &PromptsPane::importPrompts);
    connect(&m_model, &PromptsPaneModel::changed, this, &PromptsPane::refresh);
    connect(&m_model, &PromptsPaneModel::changed, footer,
            [this, footer] { footer->setText(qText(PromptKinds::footnote(m_model.kind()))); });
    footer->setText(qText(PromptKinds::footnote(m_model.kind())));
    m_observation = store.observe([this](const std::shared_ptr<const Settings>&) { refresh(); });
    refresh();
}

void PromptsPane::refresh()
{
    const QSignalBlocker blockAbout(m_aboutMe);
    const QSignalBlocker blockPrompt(m_prompt);
    const QSignalBlocker blockThinking(m_thinking);
    setIfDifferent(m_aboutMe, m_model.settings().userContext);
    setIfDifferent(m_prompt, m_model.prompt());
    m_kinds->button(static_cast<int>(m_model.kind()))->setChecked(true);
    const auto thinking = m_model.thinking();
    m_thinking->setVisible(thinking.has_value());
    m_thinking->setChecked(thinking.value_or(false));
    m_placeholders->setText("Placeholders: " + qText(PromptKinds::placeholders(m_model.kind())));
    m_reset->setEnabled(m_model.canReset());
}

void PromptsPane::showError(const std::string& text)
{
    QMessageBox::warning(this, "Prompts", qText(text));
}

void PromptsPane::exportPrompts()
{
    PromptSections all(allPromptSections.begin(), allPromptSections.end());
    PromptSectionsDialog sheet(PromptSectionsSheetModel(PromptSectionsSheetModel::Mode::exporting, all, all), this);
    if (sheet.exec() != QDialog::Accepted)
        return;
    const PromptSections chosen = sheet.chosen();
    // The save dialog opens once the sheet has gone.
    QTimer::singleShot(0, this, [this, chosen] {
        const QString file = QFileDialog::getSaveFileName(this, "Export Prompts", qText(PromptsPaneModel::proposedFileName),
                                                          "JSON (*.json)");
        if (file.isEmpty())
            return;
        if (const auto error = m_model.exportTo(file.toStdString(), chosen))
            showError(*error);
    });
}

void PromptsPane::importPrompts()
{
    QFileDialog dialog(this, "Import Prompts", {}, "JSON (*.json)");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, "Import");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().front();
    auto read = m_model.read(file.toStdString());
    if (const auto* error = std::get_if<std::string>(&read)) {
        showError(*error);
        return;
    }
    const PromptsFile prompts = std::get<PromptsFile>(std::move(read));
    PromptSections checked = prompts.sections();
    checked.erase(PromptSection::aboutMe);
    PromptSectionsDialog sheet(
        PromptSectionsSheetModel(PromptSectionsSheetModel::Mode::importing, prompts.sections(), checked), this);
    if (sheet.exec() == QDialog::Accepted)
        m_model.apply(prompts, sheet.chosen());
}

} // namespace quillmere
