#include "app/notes/NoteEditorView.h"

#include "app/notes/NoteEditorController.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/SlashMenuPanel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillmere {

NoteEditorView::NoteEditorView(NoteEditorController& editor, QWidget* statusView, QWidget* footerView,
                               QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_title(new QLineEdit(editor.title(), this))
    , m_body(new NoteTextView(editor, this))
    , m_todoCount(new QLabel(m_body))
    , m_slashMenu(new SlashMenuPanel(editor.slashMenu(), this))
{
    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setFrame(false);
    m_title->setAccessibleName(QStringLiteral("Title"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_title, &QLineEdit::textEdited, &editor, &NoteEditorController::editTitle);
    connect(&editor, &NoteEditorController::titleReplaced, this, [this] { m_title->setText(m_editor.title()); });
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
    layout->addWidget(m_title);
    statusView->setParent(this);
    layout->addWidget(statusView);
    layout->addSpacing(14);
    layout->addWidget(m_body, 1);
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
}

bool NoteEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        placeTodoCount();
    return QWidget::eventFilter(watched, event);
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
