#include "app/notes/MomentNotSavedPanel.h"

#include "app/notes/NotePanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

QString MomentNotSavedPanel::messageFor(const QString& reason)
{
    return QStringLiteral("Could not save this moment: ") + reason;
}

MomentNotSavedPanel::MomentNotSavedPanel(QScreen* screen, const QString& reason, std::chrono::milliseconds closeAfter)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_message(new QLabel(messageFor(reason), this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont large = m_message->font();
    large.setPixelSize(15);
    m_message->setFont(large);

    auto* label = new QLabel(hint, this);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    label->setFont(small);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(m_message);
    column->addWidget(label);
    setMinimumWidth(480);
    adjustSize();
    NotePanel::place(*this, screen);

    m_quiet.setSingleShot(true);
    m_quiet.setInterval(closeAfter);
    connect(&m_quiet, &QTimer::timeout, this, &QWidget::hide);
}

QString MomentNotSavedPanel::message() const
{
    return m_message->text();
}

void MomentNotSavedPanel::present()
{
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    m_quiet.start();
}

void MomentNotSavedPanel::keyPressEvent(QKeyEvent* event)
{
    // Every key is the panel's: the note typed for the moment stays here, and each key gives the
    // person a few more seconds to read.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_quiet.stop();
        hide();
        return;
    default:
        m_quiet.start();
    }
}

} // namespace quillmere
