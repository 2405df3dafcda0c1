#include "app/notes/NoteEditorView.h"

#include "app/notes/DictationCapsuleView.h"
#include "app/notes/NoteEditorController.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/SlashMenuPanel.h"
#include "app/notes/SpeakPromptView.h"
#include "app/widgets/SymbolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quillmere {

namespace {

Instant systemNow()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

} // namespace

NoteEditorView::NoteEditorView(NoteEditorController& editor, QWidget* statusView, QWidget* footerView,
                               QWidget* parent, std::function<Instant()> clock)
    : QWidget(parent)
    , m_editor(editor)
    , m_title(new QLineEdit(editor.title(), this))
    , m_body(new NoteTextView(editor, this))
    , m_todoCount(new QLabel(m_body))
    , m_slashMenu(new SlashMenuPanel(editor.slashMenu(), this))
    , m_speakButton(new QToolButton(this))
    , m_speakPrompt(nullptr)
    , m_capsule(nullptr)
{
    // The dictation controls reach the editor weakly: a click queued while the window goes does nothing.
    const QPointer<NoteEditorController> weak(&editor);
    const auto act = [weak](std::function<void()> NoteEditorController::DictationActions::*action) {
        return [weak, action] {
            if (weak && (weak->dictationActions().*action))
                (weak->dictationActions().*action)();
        };
    };
    m_speakPrompt = new SpeakPromptView(editor.dictationStatus(), [weak] {
        if (weak)
            weak->speakAtEnd();
    }, this);
    m_capsule = new DictationCapsuleView(
        editor.dictationStatus(),
        {act(&NoteEditorController::DictationActions::switchLanguage), act(&NoteEditorController::DictationActions::cancel),
         act(&NoteEditorController::DictationActions::toggle)},
        clock ? std::move(clock) : std::function<Instant()>(systemNow), this);
    auto* speak = static_cast<QToolButton*>(m_speakButton);
    speak->setText(QStringLiteral("Speak"));
    speak->setIcon(SymbolIcon::icon("mic"));
    speak->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    speak->setAutoRaise(true);
    speak->setFocusPolicy(Qt::NoFocus);
    speak->setToolTip(QStringLiteral("Dictate at the cursor (Ctrl+D)"));
    QSizePolicy keepPlace = speak->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    speak->setSizePolicy(keepPlace);
    connect(speak, &QToolButton::clicked, this, act(&NoteEditorController::DictationActions::toggle));
    connect(&editor.dictationStatus(), &DictationStatus::dictationChanged, this, &NoteEditorView::refreshSpeakButton);
    connect(m_capsule, &DictationCapsuleView::contentChanged, this, &NoteEditorView::placeCapsule);
    m_title->installEventFilter(this);

    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setFrame(false);
    m_title->setAccessibleName(QStringLiteral("Title"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_title, &QLineEdit::textEdited, &editor, &NoteEditorController::editTitle);
    // A title longer than the field shows its beginning; the caret is the user's once they are in it.
    m_title->setCursorPosition(0);
    connect(&editor, &NoteEditorController::titleReplaced, this, [this] {
        m_title->setText(m_editor.title());
        if (!m_title->hasFocus())
            m_title->setCursorPosition(0);
    });
    connect(m_title, &QLineEdit::returnPressed, this, [this] { m_body->setFocus(Qt::TabFocusReason); });
    connect(m_body, &NoteTextView::titleFocusRequested, this, [this] { m_title->setFocus(Qt::BacktabFocusReason); });
    setTabOrder(m_title, m_body);

    m_body->setMinimumHeight(100);
    m_body->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_body->installEventFilter(this);

    QFont countFont = m_todoCount->font();
    countFont.setPixelSize(11);
    m_todoCount->setFont(countFont);
    m_todoCount->setTextFormat(Qt::PlainText);
    m_todoCount->setForegroundRole(QPalette::PlaceholderText);
    connect(&editor, &NoteEditorController::todosChanged, this, &NoteEditorView::refreshTodoCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 10, 24, 16);
    layout->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_speakButton, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    statusView->setParent(this);
    layout->addWidget(statusView);
    layout->addSpacing(14);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_speakPrompt);
    if (footerView) {
        footerView->setParent(this);
        layout->addWidget(footerView);
    }

    m_slashMenu->setOnPick([this](SlashCommand command) { m_editor.runSlashCommand(command); });
    connect(&editor.slashMenu(), &SlashMenuState::changed, this, &NoteEditorView::showSlashMenu);
    connect(m_body->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (const auto trigger = m_editor.slashMenu().trigger(); trigger && m_slashMenu->isVisible())
            m_slashMenu->follow(m_body->globalCharacterRect(*trigger));
    });
    refreshTodoCount();
    refreshSpeakButton();
    m_capsule->raise();
}

void NoteEditorView::fillWindow(QWidget& window, int height)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    window.setMinimumSize(360, 260);
    window.resize(560, height);
    window.setBackgroundRole(QPalette::Base);
    window.setAutoFillBackground(true);
}

bool NoteEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        placeTodoCount();
    if (watched == m_title && event->type() == QEvent::KeyPress) {
        // The dictation keys work from the title too; the body handles them itself.
        if (const auto key = NoteTextView::dictationKeyOf(*static_cast<QKeyEvent*>(event));
            key && m_editor.dictationKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCapsule();
}

void NoteEditorView::placeCapsule()
{
    // Centred over the bottom and never wider than the editor: the capsule's texts give way first.
    constexpr int margin = 12;
    const QSize natural = m_capsule->sizeHint();
    const int room = std::max(this->width() - 2 * margin, std::min(m_capsule->minimumSizeHint().width(), this->width()));
    const int width = std::min(natural.width(), room);
    const int height = m_capsule->hasHeightForWidth() ? m_capsule->heightForWidth(width) : natural.height();
    m_capsule->setGeometry((this->width() - width) / 2, this->height() - 18 - height, width, height);
    m_capsule->raise();
}

void NoteEditorView::refreshSpeakButton()
{
    const bool dictating = m_editor.dictationStatus().dictation() != nullptr;
    m_speakButton->setEnabled(!dictating);
    m_speakButton->setVisible(!dictating);
}

void NoteEditorView::refreshTodoCount()
{
    const QString text = m_editor.todoCountText();
    m_todoCount->setText(text);
    m_todoCount->setVisible(!text.isEmpty());
    placeTodoCount();
}

void NoteEditorView::placeTodoCount()
{
    m_todoCount->adjustSize();
    const int scrollBar = m_body->verticalScrollBar()->isVisible() ? m_body->verticalScrollBar()->width() : 0;
    m_todoCount->move(m_body->width() - scrollBar - 4 - m_todoCount->width(),
                      m_body->height() - 4 - m_todoCount->height());
}

void NoteEditorView::showSlashMenu()
{
    const auto trigger = m_editor.slashMenu().trigger();
    if (!trigger) {
        m_slashMenu->hide();
        return;
    }
    m_slashMenu->place(m_body->globalCharacterRect(*trigger));
}

} // namespace quillmere
