#include "app/notes/DictationCapsuleView.h"

#include "app/notes/DictationCapsuleText.h"
#include "app/notes/DictationStatus.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/Orange.h"
#include "app/widgets/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStyle>

#include <algorithm>
#include <map>

namespace quillmere {

namespace {

const QColor capsuleFill = QColor::fromRgbF(0.13f, 0.13f, 0.13f, 0.94f);
const QColor barColour = QColor::fromRgbF(1.0f, 0.45f, 0.42f);

// A plain button drawn as a title and its key, the key fainter, on a faint capsule. The capsule takes
// the key hint away where it lacks the room (see fitControls); a title that may give way (the language)
// then ends in "…" where it is still short, the others stay whole.
class KeyButton final : public QAbstractButton {
public:
    KeyButton(const QString& title, const QString& key, bool titleGivesWay, QWidget* parent)
        : QAbstractButton(parent)
        , m_key(key)
        , m_titleGivesWay(titleGivesWay)
    {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    const QString& key() const { return m_key; }
    bool showsKey() const { return m_showsKey; }
    void setShowsKey(bool shows)
    {
        if (shows == m_showsKey)
            return;
        m_showsKey = shows;
        updateGeometry();
        update();
    }
    // What the key hint adds to the button's width.
    int keyWidth() const { return 5 + neededWidth(font(), m_key); }

    QSize sizeHint() const override
    {
        return QSize(10 + neededWidth(font(), text()) + (m_showsKey ? keyWidth() : 0) + 10, 26);
    }

    QSize minimumSizeHint() const override
    {
        return QSize(10 + neededWidth(font(), m_titleGivesWay ? QStringLiteral("…") : text()) + 10, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, isDown() ? 0.28f : 0.16f));
        const QFontMetrics metrics(font());
        const bool showsKey = m_showsKey && width() >= sizeHint().width();
        const int room = width() - 20 - (showsKey ? keyWidth() : 0);
        const QString title = metrics.elidedText(text(), Qt::ElideRight, std::max(0, room));
        const int titleWidth = neededWidth(font(), title);
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
        if (!showsKey)
            return;
        painter.setOpacity(painter.opacity() * 0.65);
        painter.drawText(QRect(10 + titleWidth + 5, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_key);
    }

private:
    QString m_key;
    bool m_titleGivesWay;
    bool m_showsKey = true;
};

KeyButton& keyButton(QAbstractButton* button)
{
    return static_cast<KeyButton&>(*button);
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The message after a dictation: on one line while the capsule has room for it, else wrapped at words.
// (A wrapping label on its own asks for a narrow, tall box.)
class MessageLabel final : public QLabel {
public:
    explicit MessageLabel(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    QSize sizeHint() const override
    {
        int widest = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            widest = std::max(widest, neededWidth(font(), line));
        return {widest, heightForWidth(widest)};
    }
};

// What the recogniser is doing: its whole text, or as much as its width allows, ending in "…".
class PhaseLabel final : public QLabel {
public:
    explicit PhaseLabel(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
    }

    QSize minimumSizeHint() const override
    {
        return {neededWidth(font(), QStringLiteral("…")), QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
    }
};

} // namespace

DictationCapsuleView::DictationCapsuleView(DictationStatus& status, Callbacks callbacks, std::function<Instant()> clock,
                                           QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_callbacks(std::move(callbacks))
    , m_clock(std::move(clock))
    , m_controls(new QWidget(this))
    , m_levelBars(new LevelBarsView(m_controls))
    , m_elapsed(plainLabel(m_controls))
    , m_phase(new PhaseLabel(m_controls))
    , m_busy(new QProgressBar(m_controls))
    , m_finishing(plainLabel(m_controls))
    , m_switch(new KeyButton(QString(), QStringLiteral("Ctrl+L"), true, m_controls))
    , m_cancel(new KeyButton(QStringLiteral("Cancel"), QStringLiteral("esc"), false, m_controls))
    , m_done(new KeyButton(QStringLiteral("Done"), QStringLiteral("Ctrl+D"), false, m_controls))
    , m_messageRow(new QWidget(this))
    , m_message(new MessageLabel(m_messageRow))
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_controls->setFont(font);
    QPalette white = m_controls->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_controls->setPalette(white);
    m_elapsed->setStyleSheet(QStringLiteral("color: white"));
    m_finishing->setStyleSheet(QStringLiteral("color: white"));

    // Short of room the buttons drop their key hints first, the phase text keeps its whole width while
    // the capsule has room for it (see fitControls).
    m_phase->setMinimumWidth(1);

    QFont digits = font;
    digits.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    m_elapsed->setFont(digits);
    m_finishing->setText(QStringLiteral("Finishing…"));
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(40, 6);

    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(14, 7, 7, 7);
    row->setSpacing(8);
    row->addWidget(m_levelBars);
    row->addWidget(m_elapsed);
    row->addWidget(m_phase);
    row->addWidget(m_busy);
    row->addWidget(m_finishing);
    row->addWidget(m_switch);
    row->addWidget(m_cancel);
    row->addWidget(m_done);

    auto* icon = new QLabel(m_messageRow);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_message->setStyleSheet(QStringLiteral("color: %1").arg(orange().name()));
    m_message->setMinimumWidth(1);
    auto* messageLayout = new QHBoxLayout(m_messageRow);
    messageLayout->setContentsMargins(12, 6, 12, 6);
    messageLayout->setSpacing(6);
    messageLayout->addWidget(icon);
    messageLayout->addWidget(m_message);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controls);
    layout->addWidget(m_messageRow);

    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onSwitch)
            m_callbacks.onSwitch();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onCancel)
            m_callbacks.onCancel();
    });
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onDone)
            m_callbacks.onDone();
    });
    connect(&m_status, &DictationStatus::dictationChanged, this, &DictationCapsuleView::follow);
    connect(&m_status, &DictationStatus::finishingChanged, this, &DictationCapsuleView::refresh);
    connect(&m_status, &DictationStatus::messageChanged, this, &DictationCapsuleView::refresh);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &DictationCapsuleView::refreshElapsed);
    follow();
}

void DictationCapsuleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A message of more than one line keeps its text clear of the round ends.
    const qreal radius = m_showsMessage ? std::min(area.height() / 2, 16.0) : area.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(area, radius, radius);
    if (m_showsMessage) {
        painter.fillPath(capsule, palette().color(QPalette::Window));
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.drawPath(capsule);
    } else {
        painter.fillPath(capsule, capsuleFill);
    }
}

QSize DictationCapsuleView::sizeHint() const
{
    QSize natural = QWidget::sizeHint();
    if (m_controls->isHidden())
        return natural;
    // The controls' natural width shows every key hint, whichever they dropped to fit the present width.
    int width = m_controls->sizeHint().width();
    for (QAbstractButton* button : keyButtons()) {
        if (!keyButton(button).showsKey())
            width += keyButton(button).keyWidth();
    }
    natural.setWidth(width);
    return natural;
}

QStringList DictationCapsuleView::shownKeyHints() const
{
    QStringList shown;
    for (QAbstractButton* button : keyButtons()) {
        if (keyButton(button).showsKey())
            shown.append(keyButton(button).key());
    }
    return shown;
}

void DictationCapsuleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitControls();
}

std::array<QAbstractButton*, 3> DictationCapsuleView::keyButtons() const
{
    return {m_switch, m_cancel, m_done};
}

void DictationCapsuleView::fitControls()
{
    if (m_controls->isHidden())
        return;
    // As many key hints go as the width falls short of the natural one, one button after another, so
    // that the others keep theirs; the layout would take a little from each and leave none. Cancel's
    // goes first (Escape cancels everywhere) and the language's last, the key least guessed; then a hint
    // that went comes back wherever the room left over holds it, the language's first.
    int shortage = sizeHint().width() - width();
    std::map<QAbstractButton*, bool> shows;
    for (QAbstractButton* button : {m_cancel, m_done, m_switch}) {
        shows[button] = shortage <= 0;
        if (shortage > 0)
            shortage -= keyButton(button).keyWidth();
    }
    for (QAbstractButton* button : {m_switch, m_cancel, m_done}) {
        if (!shows[button] && keyButton(button).keyWidth() <= -shortage) {
            shows[button] = true;
            shortage += keyButton(button).keyWidth();
        }
    }
    for (const auto& [button, shown] : shows)
        keyButton(button).setShowsKey(shown);
    if (m_phase->isHidden())
        return;
    // The width the other controls need at their smallest; the phase text may take the rest, and
    // needs no more than its whole width.
    const int others = m_controls->layout()->minimumSize().width() - m_phase->minimumWidth();
    const int whole = neededWidth(m_phase->font(), m_phase->text());
    m_phase->setMinimumWidth(std::clamp(width() - others, 1, std::max(1, whole)));
}

void DictationCapsuleView::follow()
{
    for (const auto& connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    if (const auto& model = m_status.dictation()) {
        m_modelConnections.push_back(connect(model.get(), &VoiceRecordingModel::localeChanged, this, &DictationCapsuleView::refresh));
        m_modelConnections.push_back(connect(model.get(), &VoiceRecordingModel::phaseChanged, this, &DictationCapsuleView::refresh));
        m_modelConnections.push_back(connect(model.get(), &VoiceRecordingModel::levelChanged, this,
                                             [this] { m_levelBars->setLevel(m_status.dictation()->level()); }));
        m_tick.start();
    } else {
        m_tick.stop();
    }
    refresh();
}

void DictationCapsuleView::refresh()
{
    const auto& model = m_status.dictation();
    if (model) {
        const bool finishing = m_status.isFinishing();
        m_showsMessage = false;
        m_levelBars->setVisible(!finishing);
        m_levelBars->setLevel(model->level());
        m_elapsed->setVisible(!finishing);
        refreshElapsed();
        const auto phase = DictationCapsuleText::phase(model->phase());
        m_phase->setVisible(!finishing && phase.has_value());
        if (phase) {
            m_phase->setText(phase->text);
            m_phase->setToolTip(phase->help);
            const QColor colour = phase->warning ? orange() : QColor::fromRgbF(1, 1, 1, 0.7f);
            m_phase->setStyleSheet(QStringLiteral("color: %1").arg(colour.name(QColor::HexArgb)));
        }
        m_busy->setVisible(finishing);
        m_finishing->setVisible(finishing);
        m_switch->setText(DictationCapsuleText::currentLanguage(*model));
        m_switch->setToolTip(DictationCapsuleText::switchHelp(*model));
        m_switch->setEnabled(!finishing);
        m_cancel->setEnabled(true);
        m_done->setEnabled(!finishing);
        m_switch->updateGeometry();
        fitControls();
        m_messageRow->hide();
        m_controls->show();
        show();
    } else if (const auto& message = m_status.message()) {
        m_showsMessage = true;
        m_message->setText(*message);
        m_controls->hide();
        m_messageRow->show();
        show();
    } else {
        m_showsMessage = false;
        hide();
    }
    adjustSize();
    update();
    Q_EMIT contentChanged();
}

void DictationCapsuleView::refreshElapsed()
{
    if (const auto& model = m_status.dictation())
        m_elapsed->setText(DictationCapsuleText::elapsed(model->startedAt(), m_clock()));
}

LevelBarsView::LevelBarsView(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Input level"));
    setFixedSize(sizeHint());
}

void LevelBarsView::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

QSize LevelBarsView::sizeHint() const
{
    return QSize(5 * 3 + 4 * 2, 18);
}

void LevelBarsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto heights = DictationCapsuleText::barHeights(m_level);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const QRectF bar(static_cast<double>(i) * 5.0, (height() - heights[i]) / 2.0, 3.0, heights[i]);
        QPainterPath path;
        path.addRoundedRect(bar, 1.5, 1.5);
        painter.fillPath(path, barColour);
    }
}

} // namespace quillmere
