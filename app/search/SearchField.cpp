#include "app/search/SearchField.h"

#include "app/overview/OverviewModel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace quillmere {

namespace {

// The Lock bit of a key event's native modifier state (X11's and XKB's alike): Qt has no modifier for
// Caps Lock.
constexpr quint32 lockMask = 0x2;

bool isCtrlOnly(const QKeyEvent* event, int key)
{
    // Shift, Alt, Meta or Caps Lock held too, or a keypad key: not ours.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool capsLock = (event->nativeModifiers() & lockMask) != 0;
    return event->key() == key && modifiers == Qt::ControlModifier && !capsLock;
}

// A filled microphone in red, drawn here so a running dictation reads the same whatever icon theme
// the desktop has (many lack a microphone).
QIcon redMicrophone()
{
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        const QColor red(0xE5, 0x3B, 0x35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawRoundedRect(QRectF(5.5, 1, 5, 9), 2.5, 2.5);
        painter.setPen(QPen(red, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(3.5, 3.5, 9, 9), 180 * 16, 180 * 16);
        painter.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
        painter.drawLine(QPointF(5.5, 14.5), QPointF(10.5, 14.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

SearchField::SearchField(OverviewModel& model, QWidget* parent)
    : QLineEdit(parent)
    , m_model(model)
    , m_focusToken(model.searchFocusToken())
{
    setObjectName("searchField");
    setPlaceholderText("Search or ask (Ctrl+F)");
    setMinimumWidth(preferredWidth);
    setMaximumWidth(preferredWidth);

    m_dictating = addAction(redMicrophone(), QLineEdit::TrailingPosition);
    m_dictating->setToolTip("Dictating — Enter searches, Ctrl+D stops, Esc cancels");
    m_clear = addAction(QIcon::fromTheme("edit-clear", style()->standardIcon(QStyle::SP_LineEditClearButton)),
                        QLineEdit::TrailingPosition);
    m_clear->setToolTip("Clear");
    connect(m_clear, &QAction::triggered, this, [this] {
        clear();
        m_model.searchFieldCleared();
    });

    // Ctrl+F anywhere in the window; not a QShortcut, which cannot tell Caps Lock apart.
    qApp->installEventFilter(this);

    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.searchFieldEdited(text.toStdString());
        showModelText();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { m_model.searchFieldSubmitted(); });
    connect(&model, &OverviewModel::searchFieldTextChanged, this, &SearchField::showModelText);
    connect(&model, &OverviewModel::searchDictationChanged, this, &SearchField::updateDictationMark);
    connect(&model, &OverviewModel::searchFocusTokenChanged, this, [this] {
        if (m_model.searchFocusToken() == m_focusToken)
            return;
        m_focusToken = m_model.searchFocusToken();
        // Not within the change: the window that raised the token may still be opening.
        QTimer::singleShot(0, this, &SearchField::takeFocus);
    });
    showModelText();
    updateDictationMark();
}

void SearchField::takeFocus()
{
    QWidget* top = window();
    if (!top || !top->isVisible())
        return;
    top->raise();
    top->activateWindow();
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void SearchField::showModelText()
{
    const QString text = QString::fromStdString(m_model.searchFieldText());
    if (this->text() != text) {
        setText(text);
        // A text put in from elsewhere (a dictation, the hot key's search) reads from its start.
        if (!hasFocus())
            setCursorPosition(0);
    }
    m_clear->setVisible(!text.isEmpty() && !m_model.searchDictation());
}

void SearchField::updateDictationMark()
{
    m_dictating->setVisible(m_model.searchDictation() != nullptr);
    showModelText();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // The key goes to the focused widget, or to the window itself when nothing in it has the focus.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool inThisWindow =
        widget ? widget->window() == window() : watched->isWindowType() && watched == window()->windowHandle();
    if (!inThisWindow || !isCtrlOnly(static_cast<QKeyEvent*>(event), Qt::Key_F))
        return false;
    // Claimed before any shortcut of the window, acted on when the key is then delivered.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        takeFocus();
    return true;
}

bool SearchField::event(QEvent* event)
{
    // Ctrl+D and Esc belong to the field while it is being edited, before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isCtrlOnly(key, Qt::Key_D) || (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    if (isCtrlOnly(event, Qt::Key_D)) {
        m_model.searchFieldDictate();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_model.searchFieldEscaped();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quillmere
