#include "app/notes/SpeakPromptView.h"

#include "app/notes/DictationStatus.h"
#include "app/widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace quillmere {

SpeakPromptView::SpeakPromptView(DictationStatus& status, std::function<void()> onSpeak, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_speak(new QToolButton(this))
{
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    auto* lead = new QLabel(QStringLiteral("Keep typing, or"), this);
    lead->setTextFormat(Qt::PlainText);
    lead->setForegroundRole(QPalette::PlaceholderText);

    auto* button = static_cast<QToolButton*>(m_speak);
    button->setText(QStringLiteral("speak  Ctrl+D"));
    button->setIcon(SymbolIcon::icon("mic"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Dictate at the end of the note (Ctrl+D dictates at the cursor)"));
    QPalette accent = button->palette();
    accent.setColor(QPalette::ButtonText, accent.color(QPalette::Highlight));
    button->setPalette(accent);
    connect(button, &QToolButton::clicked, this, [onSpeak = std::move(onSpeak)] {
        if (onSpeak)
            onSpeak();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(lead);
    row->addWidget(button);
    row->addStretch(1);

    connect(&m_status, &DictationStatus::dictationChanged, this, &SpeakPromptView::refresh);
    refresh();
}

void SpeakPromptView::refresh()
{
    setVisible(m_status.dictation() == nullptr);
}

} // namespace quillmere
