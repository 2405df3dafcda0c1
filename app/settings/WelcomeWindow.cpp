#include "app/settings/WelcomeWindow.h"

#include "app/settings/IconTile.h"
#include "app/settings/PaneForm.h"
#include "app/settings/PermissionMonitor.h"
#include "app/settings/WelcomeModel.h"
#include "app/widgets/CloseShortcut.h"
#include "app/widgets/QtText.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QString colorName(WelcomeModel::Color color)
{
    switch (color) {
    case WelcomeModel::Color::green: return "#34c759";
    case WelcomeModel::Color::orange: return "#ff9500";
    case WelcomeModel::Color::red: return "#ff3b30";
    case WelcomeModel::Color::gray: break;
    }
    return "#8e8e93";
}

// A status line: a coloured dot and a secondary text, both set by showLine.
QLabel* statusLabel()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    return label;
}

void showLine(QLabel* label, const WelcomeModel::StatusLine& line)
{
    label->setText("<span style=\"color:" + colorName(line.color) + "\">●</span>&nbsp;" +
                   qText(line.text).toHtmlEscaped());
    label->setAccessibleName(qText(line.text));
}

QWidget* step(std::string_view symbol, const QColor& tint, const QString& title, const QString& description,
              QWidget* status, QPushButton* button)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(new IconTile(symbol, tint, 30), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    texts->addWidget(PaneForm::secondaryLabel(description));
    if (status)
        texts->addWidget(status);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    if (button)
        layout->addWidget(button, 0, Qt::AlignTop);
    return row;
}

} // namespace

WelcomeWindow::WelcomeWindow(SettingsContext& context, QWidget* parent)
    : QWidget(parent)
    , m_permissions(new PermissionMonitor(context.access, context.permissionChecks, this))
    , m_model(new WelcomeModel(context.model, context.connection, *m_permissions, this))
{
    setWindowTitle(qText(titleText));
    setAttribute(Qt::WA_DeleteOnClose);
    addCloseShortcut(*this);
    setFixedSize(620, 620);
    if (!m_model->store())
        return;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 18);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(56, 56));
    header->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(qText(titleText));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    titles->addWidget(title);
    titles->addWidget(PaneForm::secondaryLabel("Records your workday and summarises it with an LLM."));
    header->addLayout(titles, 1);
    layout->addLayout(header);

    auto* steps = new QFrame;
    steps->setFrameShape(QFrame::StyledPanel);
    auto* list = new QVBoxLayout(steps);

    auto* permissionLines = new QWidget;
    auto* permissionRow = new QHBoxLayout(permissionLines);
    permissionRow->setContentsMargins(0, 0, 0, 0);
    permissionRow->setSpacing(14);
    m_screenRecording = statusLabel();
    m_accessibility = statusLabel();
    permissionRow->addWidget(m_screenRecording);
    permissionRow->addWidget(m_accessibility);
    permissionRow->addStretch(1);
    auto* open = new QPushButton("Open…");
    list->addWidget(step("hand.raised", QColor("#007aff"), "Grant permissions",
                         "Needed for screenshots and window titles.", permissionLines, open));

    m_modelStatus = statusLabel();
    auto* setUp = new QPushButton("Set Up…");
    list->addWidget(step("brain", QColor("#34c759"), "Connect a model",
                         "Any OpenAI-compatible server with vision.", m_modelStatus, setUp));

    auto* about = new QWidget;
    auto* aboutLayout = new QVBoxLayout(about);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->setSpacing(8);
    aboutLayout->addWidget(step("person", QColor("#32ade6"), "Tell it about you",
                                "Your role, team, projects and the people you work with. Sent with every request, so "
                                "more context gives better summaries.",
                                nullptr, nullptr));
    m_aboutMe = new QPlainTextEdit;
    m_aboutMe->setFixedHeight(132);
    m_aboutMe->setAccessibleName("About me");
    m_aboutMe->setPlaceholderText(qText(WelcomeModel::aboutMeExample));
    aboutLayout->addWidget(m_aboutMe);
    list->addWidget(about);

    m_prompts = statusLabel();
    auto* review = new QPushButton("Review…");
    list->addWidget(step("text.alignleft", QColor("#5856d6"), "Review the prompts",
                         "The defaults work. Edit them to change the results.", m_prompts, review));
    // Connecting is left to the Web Clips pane: it writes into the browsers' folders, which only the user asks for.
    list->addWidget(PaneForm::secondaryLabel("To clip web pages, select Connect in Settings → Web Clips, then load "
                                             "the extension in Chrome, Chromium or Brave."));
    list->addStretch(1);
    layout->addWidget(steps, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(PaneForm::secondaryLabel("Recording starts when you select Get Started."), 1);
    m_getStarted = new QPushButton("Get Started");
    m_getStarted->setDefault(true);
    footer->addWidget(m_getStarted);
    layout->addLayout(footer);

    connect(open, &QPushButton::clicked, m_model, &WelcomeModel::openPermissions);
    connect(setUp, &QPushButton::clicked, m_model, &WelcomeModel::openModel);
    connect(review, &QPushButton::clicked, m_model, &WelcomeModel::openPrompts);
    connect(m_getStarted, &QPushButton::clicked, m_model, &WelcomeModel::getStarted);
    connect(m_aboutMe, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setUserContext(stdText(m_aboutMe->toPlainText())); });
    connect(m_model, &WelcomeModel::changed, this, &WelcomeWindow::refresh);
    refresh();
}

void WelcomeWindow::refresh()
{
    if (!m_getStarted || !m_model->store())
        return;
    showLine(m_screenRecording, m_model->screenRecordingLine());
    showLine(m_accessibility, m_model->accessibilityLine());
    showLine(m_modelStatus, m_model->modelLine());
    showLine(m_prompts, m_model->promptsLine());
    const QString text = qText(m_model->userContext());
    if (m_aboutMe->toPlainText() != text) {
        const QSignalBlocker block(m_aboutMe);
        m_aboutMe->setPlainText(text);
    }
}

void WelcomeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_permissions->run();
}

void WelcomeWindow::hideEvent(QHideEvent* event)
{
    m_permissions->stop();
    QWidget::hideEvent(event);
}

} // namespace quillmere
