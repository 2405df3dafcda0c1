#include "app/settings/StoragePane.h"

#include "app/settings/PaneChoices.h"
#include "app/shell/AppModel.h"
#include "app/widgets/DigitFont.h"
#include "app/widgets/FileManagerReveal.h"
#include "app/widgets/QtText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillmere {

namespace {

struct UsageRow {
    const char* label;
    DiskUsage::Category category;
    std::optional<RetentionCategory> retention;
};

constexpr std::array usageRows{
    UsageRow{"Screenshots", DiskUsage::Category::screenshots, RetentionCategory::screenshots},
    UsageRow{"Marked moments", DiskUsage::Category::markedMoments, RetentionCategory::markedMoments},
    UsageRow{"Database", DiskUsage::Category::database, std::nullopt},
    UsageRow{"Summary logs", DiskUsage::Category::summaryLogs, RetentionCategory::summaryLogs},
};

// A size, its figures lined up with the sizes above and below it.
QLabel* sizeLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName("size:" + name);
    label->setFont(withMonospacedDigits(label->font()));
    return label;
}

QLabel* pathLabel(const std::filesystem::path& folder)
{
    auto* label = new QLabel(QString::fromStdString(folder.string()));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

StoragePane::StoragePane(AppModel& model, const AppClock& clock, QWidget* parent)
    : PaneForm(SettingsPane::storage, parent)
    , m_model(model, clock)
    , m_restart(new QPushButton("Restart Now"))
    , m_total(sizeLabel("Total"))
{
    QVBoxLayout* folder = addFreeSection("Data folder", "Existing data is not moved. To keep it, quit Quillmere, copy the "
                                                        "contents of the old folder into the new one, then start Quillmere.");
    m_folders = new QFormLayout;
    folder->addLayout(m_folders);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* choose = new QPushButton("Choose…");
    auto* useDefault = new QPushButton("Use Default");
    auto* reveal = new QPushButton("Show Folder");
    buttons->addWidget(choose);
    buttons->addWidget(useDefault);
    buttons->addWidget(reveal);
    buttons->addWidget(m_restart);
    m_restart->setDefault(true);
    // The default button of the window: outside a dialog Qt gives Return to no button by itself.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* press = new QShortcut(QKeySequence(key), this);
        press->setContext(Qt::WidgetWithChildrenShortcut);
        connect(press, &QShortcut::activated, this, [this] {
            if (m_restart->isVisible() && m_restart->isEnabled())
                m_restart->click();
        });
    }
    folder->addLayout(buttons);
    m_errors = new QVBoxLayout;
    folder->addLayout(m_errors);

    QFormLayout* usage = addSection("Usage", "Files are deleted only after their analysis or transcript is done. "
                                             "Analyses, notes, transcripts and summaries are always kept.");
    for (const UsageRow& row : usageRows) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* size = sizeLabel(row.label);
        m_sizes[row.category] = size;
        line->addWidget(size);
        line->addStretch(1);
        if (row.retention && m_model.hasRetention()) {
            const RetentionCategory category = *row.retention;
            auto* picker = new QComboBox;
            picker->setAccessibleName("Keep");
            picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            m_pickers[category] = picker;
            line->addWidget(picker);
            connect(picker, &QComboBox::activated, this, [this, picker, category](int index) {
                m_model.chooseRetention(category, picker->itemData(index).toLongLong());
                refresh();
            });
        }
        usage->addRow(row.label, content);
    }
    // The categories leave out voice recordings, the settings and whatever else the folder holds; this
    // row holds the rest, so the rows add up to the total the user sees under them.
    m_other = sizeLabel("Other files");
    usage->addRow("Other files", m_other);
    auto* totalLabel = new QLabel("Total");
    QFont bold = totalLabel->font();
    bold.setBold(true);
    totalLabel->setFont(bold);
    usage->addRow(totalLabel, m_total);

    connect(choose, &QPushButton::clicked, this, &StoragePane::chooseFolder);
    connect(useDefault, &QPushButton::clicked, &m_model, &StoragePaneModel::useDefault);
    connect(reveal, &QPushButton::clicked, this, [&model] { revealInFileManager(model.dataDirectory()); });
    connect(m_restart, &QPushButton::clicked, &m_model, &StoragePaneModel::restart);
    connect(&m_model, &StoragePaneModel::changed, this, &StoragePane::refresh);
    m_model.recomputeUsage();
    refresh();
}

void StoragePane::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, "Choose Data Folder", QString::fromStdString(m_model.folderRows().back().folder.string()));
    if (!folder.isEmpty())
        m_model.chooseFolder(folder.toStdString());
}

void StoragePane::refresh()
{
    clearLayout(m_folders);
    for (const auto& row : m_model.folderRows())
        m_folders->addRow(qText(row.label), pathLabel(row.folder));
    m_restart->setVisible(m_model.showsRestart());
    clearLayout(m_errors);
    std::vector<std::string> errors = m_model.errorLines();
    if (m_model.retentionError())
        errors.push_back(*m_model.retentionError());
    for (const std::string& error : errors) {
        QLabel* label = errorLabel();
        label->setText(qText(error));
        label->show();
        m_errors->addWidget(label);
    }
    const auto& usage = m_model.usage();
    for (const auto& [category, label] : m_sizes) {
        label->setText(usage ? qText(StoragePaneModel::byteText((*usage)[category])) : QString("Calculating…"));
        label->setVisible(m_model.showsSize(category));
    }
    m_other->setText(usage ? qText(StoragePaneModel::byteText(*m_model.otherBytes())) : QString("Calculating…"));
    m_total->setText(usage ? qText(StoragePaneModel::byteText(usage->total())) : QString("Calculating…"));
    for (const auto& [category, picker] : m_pickers) {
        const QSignalBlocker block(picker);
        picker->clear();
        for (std::int64_t days : m_model.retentionChoices(category))
            picker->addItem("Keep " + qText(PaneChoices::periodText(category, days)), QVariant::fromValue<qlonglong>(days));
        picker->setCurrentIndex(picker->findData(QVariant::fromValue<qlonglong>(m_model.retentionDays(category))));
        picker->setEnabled(!m_model.isPlanning());
    }
    if (m_model.restartInterruptions() && !m_asking) {
        m_asking = true;
        QMessageBox box(QMessageBox::Question, "Restart Quillmere?", "Restart Quillmere?", QMessageBox::NoButton, this);
        box.setInformativeText(qText(m_model.restartAlertText()));
        QPushButton* restart = box.addButton("Restart", QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
        box.exec();
        m_asking = false;
        if (box.clickedButton() == restart)
            m_model.confirmRestart();
        else
            m_model.dismissRestart();
    }
    if (m_model.confirmation() && !m_asking)
        askConfirmation();
}

void StoragePane::askConfirmation()
{
    m_asking = true;
    QMessageBox box(QMessageBox::Warning, qText(m_model.confirmationTitle()), qText(m_model.confirmationTitle()),
                    QMessageBox::NoButton, this);
    box.setInformativeText(qText(m_model.confirmationMessage()));
    QPushButton* remove = box.addButton("Delete", QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    m_asking = false;
    if (box.clickedButton() == remove)
        m_model.confirmDeletion();
    else
        m_model.cancelDeletion();
}

} // namespace quillmere
