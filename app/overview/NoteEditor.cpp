#include "app/overview/NoteEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>

namespace quillmere {

NoteEditor::NoteEditor(const DayScreenshot& shot, std::function<void(const std::string&)> save, QWidget* parent)
    : QWidget(parent)
    , m_note(shot.note.value_or(""))
    , m_save(std::move(save))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    auto* closed = new QWidget(this);
    auto* closedRow = new QHBoxLayout(closed);
    closedRow->setContentsMargins(0, 0, 0, 0);
    closedRow->setSpacing(8);
    auto* note = new QLabel(closed);
    note->setTextFormat(Qt::PlainText);
    note->setObjectName("noteText");
    // A long note wraps inside the row instead of widening the list.
    note->setWordWrap(true);
    note->setMinimumWidth(1);
    if (shot.note) {
        note->setText(QString::fromStdString(*shot.note));
        QFont medium = note->font();
        medium.setWeight(QFont::Medium);
        note->setFont(medium);
    } else {
        note->setText("No note");
        note->setForegroundRole(QPalette::PlaceholderText);
    }
    m_editButton = new QPushButton(shot.note ? "Edit note" : "Add note", closed);
    m_editButton->setFlat(true);
    m_editButton->setCursor(Qt::PointingHandCursor);
    // The marked moment's note panel still owns the note.
    m_editButton->setEnabled(shot.status != ScreenshotStatus::awaitingNote);
    closedRow->addWidget(note, 1);
    closedRow->addWidget(m_editButton, 0, Qt::AlignTop);
    connect(m_editButton, &QPushButton::clicked, this, &NoteEditor::edit);

    auto* open = new QWidget(this);
    auto* openRow = new QHBoxLayout(open);
    openRow->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(open);
    m_field->setPlaceholderText("Note");
    m_field->installEventFilter(this);
    auto* saveButton = new QPushButton("Save", open);
    auto* cancelButton = new QPushButton("Cancel", open);
    openRow->addWidget(m_field, 1);
    openRow->addWidget(saveButton);
    openRow->addWidget(cancelButton);
    connect(m_field, &QLineEdit::returnPressed, this, &NoteEditor::commit);
    connect(saveButton, &QPushButton::clicked, this, &NoteEditor::commit);
    connect(cancelButton, &QPushButton::clicked, this, &NoteEditor::cancel);

    m_stack->addWidget(closed);
    m_stack->addWidget(open);
}

bool NoteEditor::isEditing() const
{
    return m_stack->currentIndex() == 1;
}

void NoteEditor::edit()
{
    m_field->setText(QString::fromStdString(m_note));
    m_stack->setCurrentIndex(1);
    m_field->setFocus();
}

void NoteEditor::commit()
{
    m_stack->setCurrentIndex(0);
    const QString typed = m_field->text();
    if (typed.trimmed() == QString::fromStdString(m_note).trimmed())
        return;
    if (m_save)
        m_save(typed.toStdString());
}

void NoteEditor::cancel()
{
    m_stack->setCurrentIndex(0);
}

bool NoteEditor::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched != m_field || !keyEvent || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QWidget::eventFilter(watched, event);
    // Escape belongs to the open field, not to the window's Escape.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        cancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmere
