#include "app/notes/SlashMenuPanel.h"

#include "app/notes/SlashMenuState.h"
#include "app/widgets/SymbolIcon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace quillmere {

namespace {

constexpr int margin = 5;
constexpr int rowHeight = 40;
constexpr int rowSpacing = 2;
constexpr int hintHeight = 24;

std::string_view symbolOf(SlashCommand command)
{
    switch (command) {
    case SlashCommand::todo: return "checkmark.square";
    case SlashCommand::time: return "clock";
    case SlashCommand::heading: return "textformat.size";
    case SlashCommand::speak: return "mic";
    }
    return {};
}

} // namespace

SlashMenuPanel::SlashMenuPanel(SlashMenuState& state, QWidget* noteWindow)
    : QWidget(noteWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_state(state)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(&state, &SlashMenuState::changed, this, [this] {
        resize(sizeHint());
        update();
    });
    resize(sizeHint());
}

void SlashMenuPanel::setOnPick(std::function<void(SlashCommand)> onPick)
{
    m_onPick = std::move(onPick);
}

QSize SlashMenuPanel::sizeHint() const
{
    const int rows = static_cast<int>(m_state.commands().size());
    return QSize(width, 2 * margin + rows * (rowHeight + rowSpacing) + hintHeight);
}

void SlashMenuPanel::place(const QRect& slash)
{
    const QSize size = sizeHint();
    int x = slash.left() - 6;
    int y = slash.bottom() + 1 + 4;
    if (const QScreen* screen = QGuiApplication::screenAt(slash.center())) {
        const QRect visible = screen->availableGeometry();
        if (y + size.height() > visible.bottom() + 1)
            y = slash.top() - 4 - size.height();
        x = std::max(x, visible.left());
        x = std::min(x, visible.right() + 1 - size.width());
    }
    setGeometry(x, y, size.width(), size.height());
    show();
    raise();
}

void SlashMenuPanel::follow(const QRect& slash)
{
    move(slash.left() - 6, slash.bottom() + 1 + 4);
}

QStringList SlashMenuPanel::rowTitles() const
{
    QStringList titles;
    for (SlashCommand command : m_state.commands())
        titles << SlashCommands::title(command);
    return titles;
}

QRect SlashMenuPanel::rowRect(int index) const
{
    return QRect(margin, margin + index * (rowHeight + rowSpacing), width - 2 * margin, rowHeight);
}

std::optional<int> SlashMenuPanel::rowAt(QPoint point) const
{
    for (int i = 0; i < static_cast<int>(m_state.commands().size()); ++i)
        if (rowRect(i).contains(point))
            return i;
    return std::nullopt;
}

void SlashMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colours = palette();
    // Square corners: without a compositor a see-through corner would show black.
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(QPen(colours.color(QPalette::Mid), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    QFont helpFont = font();
    helpFont.setPixelSize(11);
    constexpr int symbolSide = 16;

    const auto& commands = m_state.commands();
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        const QRect row = rowRect(i);
        const bool highlighted = i == m_state.highlighted();
        if (highlighted) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(row), 6, 6);
            painter.fillPath(shape, colours.color(QPalette::Highlight));
        }
        const QColor primary = highlighted ? QColor(Qt::white) : colours.color(QPalette::Text);
        QColor secondary = highlighted ? QColor(255, 255, 255, 230) : colours.color(QPalette::PlaceholderText);
        painter.drawPixmap(row.left() + 9 + (18 - symbolSide) / 2, row.top() + (row.height() - symbolSide) / 2,
                           SymbolIcon::pixmap(symbolOf(commands[static_cast<std::size_t>(i)]), symbolSide,
                                              highlighted ? QColor(Qt::white) : secondary, devicePixelRatioF()));
        const int textLeft = row.left() + 9 + 18 + 10;
        painter.setFont(titleFont);
        painter.setPen(primary);
        painter.drawText(QRect(textLeft, row.top() + 5, row.right() - textLeft, 17), Qt::AlignLeft | Qt::AlignVCenter,
                         SlashCommands::title(commands[static_cast<std::size_t>(i)]));
        painter.setFont(helpFont);
        painter.setPen(secondary);
        painter.drawText(QRect(textLeft, row.top() + 22, row.right() - textLeft, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         SlashCommands::help(commands[static_cast<std::size_t>(i)]));
    }
    const int dividerY = margin + static_cast<int>(commands.size()) * (rowHeight + rowSpacing) + 1;
    painter.setPen(QPen(colours.color(QPalette::Midlight), 1));
    painter.drawLine(margin, dividerY, width - margin, dividerY);
    painter.setFont(helpFont);
    painter.setPen(colours.color(QPalette::PlaceholderText));
    painter.drawText(QRect(margin + 9, dividerY + 3, width - 2 * margin - 18, hintHeight - 6),
                     Qt::AlignLeft | Qt::AlignVCenter, hint);
}

void SlashMenuPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (const auto row = rowAt(event->position().toPoint()))
        m_state.setHighlighted(*row);
}

void SlashMenuPanel::mousePressEvent(QMouseEvent* event)
{
    const auto row = rowAt(event->position().toPoint());
    if (!row || !m_onPick)
        return;
    m_onPick(m_state.commands()[static_cast<std::size_t>(*row)]);
}

} // namespace quillmere
