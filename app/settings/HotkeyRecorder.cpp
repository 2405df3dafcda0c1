#include "app/settings/HotkeyRecorder.h"

#include "app/settings/HotkeyKeys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace quillmere {

HotkeyRecorder::HotkeyRecorder(QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_clear(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button->setMinimumWidth(160);
    m_button->installEventFilter(this);
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setToolTip("Clear shortcut");
    m_clear->setAccessibleName("Clear shortcut");
    layout->addWidget(m_button);
    layout->addWidget(m_clear);
    layout->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &HotkeyRecorder::startRecording);
    connect(m_clear, &QToolButton::clicked, this, &HotkeyRecorder::clear);
    showState();
}

void HotkeyRecorder::setHotkey(const std::optional<Hotkey>& hotkey)
{
    m_hotkey = hotkey;
    showState();
}

void HotkeyRecorder::startRecording()
{
    m_recording = true;
    m_button->setFocus();
    showState();
}

void HotkeyRecorder::record(const QKeyEvent& event)
{
    if (!m_recording)
        return;
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier) {
        m_recording = false;
        showState();
        return;
    }
    const std::optional<Hotkey> recorded = HotkeyKeys::fromKey(event.key(), event.modifiers(), event.nativeVirtualKey());
    if (!recorded)
        return; // a modifier alone, or a key without a modifier: keep listening
    m_recording = false;
    m_hotkey = recorded;
    showState();
    Q_EMIT hotkeyChanged(m_hotkey);
}

void HotkeyRecorder::clear()
{
    m_recording = false;
    const bool had = m_hotkey.has_value();
    m_hotkey.reset();
    showState();
    if (had)
        Q_EMIT hotkeyChanged(std::nullopt);
}

QString HotkeyRecorder::text() const { return m_button->text(); }

bool HotkeyRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && m_recording) {
        if (event->type() == QEvent::KeyPress) {
            record(static_cast<const QKeyEvent&>(*event));
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            m_recording = false;
            showState();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HotkeyRecorder::showState()
{
    if (m_recording)
        m_button->setText("Type shortcut…");
    else if (m_hotkey)
        m_button->setText(HotkeyKeys::text(*m_hotkey));
    else
        m_button->setText("Record Shortcut");
    m_clear->setEnabled(m_hotkey.has_value() && !m_recording);
}

} // namespace quillmere
