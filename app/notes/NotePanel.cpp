#include "app/notes/NotePanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace quillmere {

NotePanel::NotePanel(QScreen* screen, std::function<void(std::optional<QString>)> onFinish)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_onFinish(std::move(onFinish))
    , m_field(new QLineEdit(this))
{
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    label->setFont(small);

    m_field->setPlaceholderText(placeholder);
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(15);
    m_field->setFont(fieldFont);
    connect(m_field, &QLineEdit::returnPressed, this, &NotePanel::save);
    m_field->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(m_field);
    resize(480, 76);
    setMinimumWidth(480);

    place(*this, screen);
}

void NotePanel::place(QWidget& panel, QScreen* screen)
{
    QScreen* target = screen ? screen : QGuiApplication::primaryScreen();
    if (!target)
        return;
    const QRect visible = target->availableGeometry();
    const int x = visible.center().x() - panel.width() / 2;
    const int bottom = visible.bottom() + 1 - static_cast<int>(0.6 * visible.height());
    panel.move(x, bottom - panel.height());
}

void NotePanel::present()
{
    show();
    raise();
    activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
}

void NotePanel::save()
{
    finish(m_field->text());
}

void NotePanel::skip()
{
    finish(std::nullopt);
}

void NotePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        skip();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NotePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Esc while the field is being edited skips, and the field never sees it.
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        skip();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NotePanel::saveWithoutDisplay()
{
    finish(m_field->text(), false);
}

void NotePanel::finish(std::optional<QString> text, bool hiding)
{
    if (!m_onFinish)
        return;
    auto onFinish = std::move(m_onFinish);
    m_onFinish = nullptr;
    if (hiding)
        hide();
    onFinish(std::move(text));
}

} // namespace quillmere
