#include "app/notes/NoteTextView.h"

#include "app/notes/NoteEditorController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>

namespace quillmere {

// Hides the brackets of every todo (the drawn box takes their place) and strikes done todos through.
// Formats set here live in the layout only, not in the text.
class TodoHighlighter final : public QSyntaxHighlighter {
public:
    TodoHighlighter(QTextDocument* document, const NoteEditorController& editor)
        : QSyntaxHighlighter(document)
        , m_editor(editor)
    {
    }

protected:
    void highlightBlock(const QString& text) override
    {
        const int start = currentBlock().position();
        const int end = start + static_cast<int>(text.size());
        QTextCharFormat hidden;
        hidden.setForeground(Qt::transparent);
        QTextCharFormat done;
        done.setForeground(QApplication::palette().color(QPalette::PlaceholderText));
        done.setFontStrikeOut(true);
        for (const Todo& todo : m_editor.todos()) {
            if (todo.bracketRange.location < start || todo.bracketRange.location >= end)
                continue;
            setFormat(todo.bracketRange.location - start, todo.bracketRange.length, hidden);
            if (todo.done)
                setFormat(todo.textRange.location - start, todo.textRange.length, done);
        }
    }

private:
    const NoteEditorController& m_editor;
};

namespace {

constexpr qreal boxSide = 13.0;
constexpr qreal clickSlack = 3.0;

} // namespace

NoteTextView::NoteTextView(NoteEditorController& editor, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_editor(editor)
{
    QFont bodyFont = font();
    bodyFont.setPointSizeF(bodyFont.pointSizeF() + 1.0);
    setFont(bodyFont);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setAccessibleName(QStringLiteral("Note"));
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(8);
    m_mirroring = true;
    setPlainText(editor.body());
    m_mirroring = false;
    m_highlighter = new TodoHighlighter(document(), editor);

    connect(this, &QPlainTextEdit::textChanged, this, &NoteTextView::reportChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_mirroring)
            m_editor.selectionMoved(textCursor().anchor(), textCursor().position());
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (!m_mirroring)
            m_editor.selectionMoved(textCursor().anchor(), textCursor().position());
    });
    connect(&editor, &NoteEditorController::bodyReplaced, this, &NoteTextView::mirror);
    connect(&editor, &NoteEditorController::selectionSet, this, &NoteTextView::mirrorSelection);
    connect(&editor, &NoteEditorController::bodyFocusRequested, this, [this] { setFocus(Qt::OtherFocusReason); });
    // After the change that produced them: the document must not be restyled inside its own change.
    connect(&editor, &NoteEditorController::todosChanged, m_highlighter, &QSyntaxHighlighter::rehighlight,
            Qt::QueuedConnection);
    connect(&editor, &NoteEditorController::todosChanged, viewport(), qOverload<>(&QWidget::update),
            Qt::QueuedConnection);
    connect(&editor, &NoteEditorController::editableChanged, this, [this] { setReadOnly(!m_editor.isEditable()); });
    connect(&editor, &NoteEditorController::liveTextChanged, this, &NoteTextView::showLiveText);
    setReadOnly(!editor.isEditable());
}

std::optional<NoteEditorController::DictationKey> NoteTextView::dictationKeyOf(const QKeyEvent& event)
{
    using Key = NoteEditorController::DictationKey;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_D:
        if (modifiers == Qt::ControlModifier)
            return Key::toggle;
        break;
    case Qt::Key_L:
        if (modifiers == Qt::ControlModifier)
            return Key::switchLanguage;
        break;
    case Qt::Key_Z:
        if (modifiers & Qt::ControlModifier)
            return Key::undo;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier)
            return Key::finish;
        break;
    case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier)
            return Key::cancel;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<QRectF> NoteTextView::boxRect(const Todo& todo) const
{
    const QTextBlock block = document()->findBlock(todo.bracketRange.location);
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return std::nullopt;
    QTextCursor from(document());
    from.setPosition(todo.bracketRange.location);
    QTextCursor to(document());
    to.setPosition(std::min(todo.bracketRange.end(), document()->characterCount() - 1));
    const QRect start = cursorRect(from);
    const QRect end = cursorRect(to);
    const qreal centreX = (start.left() + end.left()) / 2.0;
    const qreal centreY = start.top() + start.height() / 2.0;
    return QRectF(centreX - boxSide / 2, centreY - boxSide / 2, boxSide, boxSide);
}

QRect NoteTextView::globalCharacterRect(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    const QRect rect = cursorRect(cursor);
    return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

void NoteTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;

    if (const auto dictation = dictationKeyOf(*event); dictation && m_editor.dictationKey(*dictation)) {
        event->accept();
        return;
    }

    if (m_editor.slashMenu().isOpen() && modifiers == Qt::NoModifier) {
        std::optional<NoteEditorController::MenuKey> menuKey;
        if (key == Qt::Key_Up)
            menuKey = NoteEditorController::MenuKey::up;
        else if (key == Qt::Key_Down)
            menuKey = NoteEditorController::MenuKey::down;
        else if (isReturn || key == Qt::Key_Tab)
            menuKey = NoteEditorController::MenuKey::pick;
        else if (key == Qt::Key_Escape)
            menuKey = NoteEditorController::MenuKey::close;
        if (menuKey && m_editor.slashMenuKey(*menuKey)) {
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Undo)) {
        m_editor.undo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        m_editor.redo();
        event->accept();
        return;
    }
    if (isReturn && modifiers == Qt::ControlModifier) {
        if (const auto todo = m_editor.todoAtCursor())
            m_editor.flipTodo(*todo);
        event->accept();
        return;
    }
    if (isReturn && modifiers == Qt::NoModifier && m_editor.continueTodoOnReturn()) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Backtab) {
        Q_EMIT titleFocusRequested();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteTextView::mousePressEvent(QMouseEvent* event)
{
    if (!isReadOnly() && m_editor.isEditable() && event->button() == Qt::LeftButton) {
        const QPointF point = event->position();
        for (const Todo& todo : m_editor.todos()) {
            const auto box = boxRect(todo);
            if (box && box->adjusted(-clickSlack, -clickSlack, clickSlack, clickSlack).contains(point)) {
                m_editor.flipTodo(todo);
                event->accept();
                return;
            }
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void NoteTextView::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor outline = palette().color(QPalette::PlaceholderText);
    for (const Todo& todo : m_editor.todos()) {
        const auto box = boxRect(todo);
        if (!box || !box->intersects(event->rect()))
            continue;
        if (todo.done) {
            QPainterPath square;
            square.addRoundedRect(*box, 3.5, 3.5);
            painter.fillPath(square, accent);
            QPainterPath check;
            check.moveTo(box->left() + 3, box->center().y());
            check.lineTo(box->left() + 5.5, box->bottom() - 3.3);
            check.lineTo(box->right() - 2.8, box->top() + 3.2);
            painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(check);
        } else {
            painter.setPen(QPen(outline, 1.3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box->adjusted(0.65, 0.65, -0.65, -0.65), 3.2, 3.2);
        }
    }
}

void NoteTextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    updateFocus();
}

void NoteTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    updateFocus();
}

bool NoteTextView::event(QEvent* event)
{
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        updateFocus();
    return handled;
}

QString NoteTextView::documentText() const
{
    // The raw text keeps no-break spaces; only the block breaks become line feeds.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void NoteTextView::reportChange()
{
    if (m_mirroring)
        return;
    const QString now = documentText();
    const QString& before = m_editor.body();
    if (now == before)
        return; // a change of display formats only
    // The changed stretch: the caret stands at its end, which settles where a repeated letter went.
    const qsizetype cursor = std::clamp<qsizetype>(textCursor().position(), 0, now.size());
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < std::min(shorter, cursor) && before[prefix] == now[prefix])
        ++prefix;
    qsizetype suffix = 0;
    const qsizetype maxSuffix = std::min(shorter - prefix, now.size() - cursor);
    while (suffix < maxSuffix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const int position = static_cast<int>(prefix);
    const int removed = static_cast<int>(before.size() - prefix - suffix);
    const QString added = now.mid(prefix, now.size() - prefix - suffix);
    m_editor.userEdited(position, removed, added, textCursor().anchor(), static_cast<int>(cursor));
}

void NoteTextView::mirror(int position, int removed, const QString& added)
{
    m_mirroring = true;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(added);
    m_mirroring = false;
}

void NoteTextView::mirrorSelection(int anchor, int cursor)
{
    m_mirroring = true;
    QTextCursor selection(document());
    selection.setPosition(anchor);
    selection.setPosition(cursor, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    ensureCursorVisible();
    m_mirroring = false;
}

void NoteTextView::reveal(int position)
{
    const QTextCursor kept = textCursor();
    QTextCursor at(document());
    at.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    m_mirroring = true;
    setTextCursor(at);
    ensureCursorVisible();
    const int scrolled = verticalScrollBar()->value();
    setTextCursor(kept);
    verticalScrollBar()->setValue(scrolled);
    m_mirroring = false;
}

void NoteTextView::showLiveText()
{
    QList<QTextEdit::ExtraSelection> dimmed;
    const auto& live = m_editor.live();
    const auto from = m_editor.liveDimmedFrom();
    if (live && from && *from < live->start + live->length) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(*from);
        selection.cursor.setPosition(live->start + live->length, QTextCursor::KeepAnchor);
        selection.format.setForeground(palette().color(QPalette::PlaceholderText));
        dimmed.append(selection);
    }
    setExtraSelections(dimmed);
}

void NoteTextView::updateFocus()
{
    m_editor.setFocused(hasFocus() && window()->isActiveWindow());
}

} // namespace quillmere
