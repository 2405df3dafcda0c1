#include "app/overview/OverviewSidebar.h"

#include "app/overview/DurationText.h"
#include "app/overview/MonthGrid.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/PlainToolTip.h"
#include "app/overview/UsageBarView.h"
#include "app/widgets/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One day of the month calendar: its number over a circle when shown, a dot when it has activity.
class DayCell final : public QPushButton {
public:
    DayCell(int number, bool inMonth, bool isShown, bool isToday, bool hasActivity, QWidget* parent)
        : QPushButton(QString::number(number), parent)
        , m_inMonth(inMonth)
        , m_isShown(isShown)
        , m_isToday(isToday)
        , m_hasActivity(hasActivity)
    {
        setFlat(true);
        setMinimumSize(26, 32);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("shown", isShown);
        setProperty("today", isToday);
        setProperty("activity", hasActivity);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.4);
        const QPalette& colors = palette();
        const QColor accent = colors.color(QPalette::Highlight);
        const QRectF circle(width() / 2.0 - 12, 1, 24, 24);
        if (m_isShown) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(circle);
        }
        QFont numberFont = font();
        numberFont.setWeight(m_isShown || m_isToday ? QFont::DemiBold : QFont::Normal);
        painter.setFont(numberFont);
        QColor ink = colors.color(QPalette::WindowText);
        if (m_isShown)
            ink = Qt::white;
        else if (m_isToday)
            ink = accent;
        else if (!m_inMonth)
            ink.setAlphaF(0.35f);
        painter.setPen(ink);
        painter.drawText(circle, Qt::AlignCenter, text());
        if (m_hasActivity) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.color(QPalette::PlaceholderText));
            painter.drawEllipse(QRectF(width() / 2.0 - 2, 27, 4, 4));
        }
    }

private:
    bool m_inMonth;
    bool m_isShown;
    bool m_isToday;
    bool m_hasActivity;
};

// A clickable row of the sidebar list, highlighted while its day or the todo list is shown.
class SidebarRow final : public QFrame {
public:
    SidebarRow(std::function<void()> clicked, bool selected, QWidget* parent)
        : QFrame(parent)
        , m_clicked(std::move(clicked))
    {
        setAutoFillBackground(selected);
        setProperty("selected", selected);
        if (selected) {
            QPalette colors = palette();
            QColor fill = colors.color(QPalette::Highlight);
            fill.setAlphaF(0.22f);
            colors.setColor(QPalette::Window, fill);
            setPalette(colors);
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, m_clicked);
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

OverviewSidebar::OverviewSidebar(OverviewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName("sidebar");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    m_monthTitle = plainLabel("", content);
    m_monthTitle->setObjectName("monthTitle");
    QFont headline = m_monthTitle->font();
    headline.setWeight(QFont::DemiBold);
    m_monthTitle->setFont(headline);
    m_previous = new QPushButton(QStringLiteral("\u2039"), content);
    m_previous->setToolTip("Previous day");
    m_today = new QPushButton("Today", content);
    m_next = new QPushButton(QStringLiteral("\u203A"), content);
    m_next->setToolTip("Next day");
    for (QPushButton* button : {m_previous, m_today, m_next}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(22);
    }
    m_previous->setFixedWidth(24);
    m_next->setFixedWidth(24);
    header->addWidget(m_monthTitle);
    header->addStretch();
    header->setSpacing(2);
    header->addWidget(m_previous);
    header->addWidget(m_today);
    header->addWidget(m_next);
    column->addLayout(header);
    connect(m_previous, &QPushButton::clicked, this, [this] { m_model.showPreviousDay(); });
    connect(m_today, &QPushButton::clicked, this, [this] { m_model.show(m_model.today()); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_model.showNextDay(); });

    m_grid = new QGridLayout;
    m_grid->setSpacing(2);
    column->addLayout(m_grid);

    auto* todosRow = new QHBoxLayout;
    m_todos = new QPushButton(QStringLiteral("\u2611  Todos"), content);
    m_todos->setObjectName("todos");
    m_todos->setFlat(true);
    m_todos->setCheckable(true);
    m_todos->setStyleSheet("QPushButton { text-align: left; padding: 4px 6px; }");
    m_todoBadge = plainLabel("", content);
    m_todoBadge->setObjectName("todoBadge");
    m_todoBadge->setForegroundRole(QPalette::PlaceholderText);
    todosRow->addWidget(m_todos, 1);
    todosRow->addWidget(m_todoBadge);
    column->addSpacing(6);
    column->addLayout(todosRow);
    connect(m_todos, &QPushButton::clicked, this, [this] {
        m_todos->setChecked(m_model.showsTodos() && !m_model.isSearching());
        QTimer::singleShot(0, this, [this] { m_model.showTodos(); });
    });

    auto* recentHeader = plainLabel("Recent", content);
    QFont caption = recentHeader->font();
    caption.setWeight(QFont::DemiBold);
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    recentHeader->setFont(caption);
    recentHeader->setForegroundRole(QPalette::PlaceholderText);
    column->addSpacing(8);
    column->addWidget(recentHeader);
    m_recent = new QVBoxLayout;
    m_recent->setSpacing(2);
    column->addLayout(m_recent);
    column->addStretch(1);

    for (auto signal : {&OverviewModel::dayChanged, &OverviewModel::activityDaysChanged,
                        &OverviewModel::recentDaysChanged, &OverviewModel::todoListChanged,
                        &OverviewModel::showsTodosChanged})
        connect(&m_model, signal, this, &OverviewSidebar::scheduleRebuild);
    // Leaving a search for a day being read, the highlight waits for that day as the window does.
    connect(&m_model, &OverviewModel::searchChanged, this, [this] {
        if (m_model.isSearching() != m_shownSearching && !(m_shownSearching && m_model.isSwitchingDay()))
            scheduleRebuild();
    });
    connect(&m_model, &OverviewModel::switchingDayChanged, this, [this] {
        if (m_model.isSearching() != m_shownSearching)
            scheduleRebuild();
    });
    rebuild();
}

QString OverviewSidebar::selection() const
{
    if (m_model.isSearching())
        return {};
    if (m_model.showsTodos())
        return "todos";
    return qt(m_model.day().key());
}

void OverviewSidebar::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void OverviewSidebar::rebuild()
{
    const DayRange today = m_model.today();
    const DayRange& shown = m_model.day();
    m_shownSearching = m_model.isSearching();
    // While a search or the todo list is shown, no day is highlighted.
    const bool dayShown = !m_model.isSearching() && !m_model.showsTodos();
    const std::string locale = QLocale().name().toStdString();
    const MonthGrid grid(shown, MonthGrid::firstWeekday(locale));
    m_monthTitle->setText(qt(grid.title(locale)));
    m_today->setEnabled(!m_model.isToday());
    m_next->setEnabled(m_model.canGoForward());

    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto symbols = grid.weekdaySymbols(locale);
    for (int column = 0; column < 7; ++column) {
        auto* symbol = plainLabel(qt(symbols[static_cast<std::size_t>(column)]), this);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setForegroundRole(QPalette::PlaceholderText);
        QFont small = symbol->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        symbol->setFont(small);
        m_grid->addWidget(symbol, 0, column);
    }
    const auto& activity = m_model.activityDays();
    for (std::size_t i = 0; i < grid.days().size(); ++i) {
        const DayRange& day = grid.days()[i];
        const bool isShown = dayShown && day == shown;
        auto* cell = new DayCell(day.day().day, grid.inMonth(day), isShown, day == today,
                                 activity.contains(day.key()), this);
        cell->setObjectName(qt("day-" + day.key()));
        cell->setAccessibleName(qt(day.title()));
        cell->setEnabled(day.start() <= today.start());
        connect(cell, &QPushButton::clicked, this, [this, day] {
            QTimer::singleShot(0, this, [this, day] { m_model.show(day); });
        });
        m_grid->addWidget(cell, static_cast<int>(i / 7) + 1, static_cast<int>(i % 7));
    }

    m_todos->setChecked(m_model.showsTodos() && !m_model.isSearching());
    const int open = m_model.todoList().openCount();
    m_todoBadge->setText(open > 0 ? QString::number(open) : QString());

    while (QLayoutItem* item = m_recent->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const RecentDay& recent : m_model.recentDays()) {
        const DayRange day = recent.day;
        const bool selected = dayShown && day.key() == shown.key();
        auto* row = new SidebarRow(
            [this, key = day.key()] {
                // The day of the key, with the shown day's start and calendar.
                if (const auto picked = DayRange::fromKey(key, m_model.day().startMinutes(), m_model.day().calendar()))
                    m_model.show(*picked);
            },
            selected, this);
        row->setObjectName(qt("recent-" + day.key()));
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(6, 3, 6, 3);
        rowColumn->setSpacing(3);
        auto* top = new QHBoxLayout;
        auto* title = plainLabel(qt(day.shortTitle()), row);
        QFont semibold = title->font();
        semibold.setWeight(QFont::DemiBold);
        title->setFont(semibold);
        auto* active = plainLabel(qt(formatDurationShort(recent.activeSeconds)), row);
        active->setForegroundRole(QPalette::PlaceholderText);
        top->addWidget(title);
        top->addStretch();
        top->addWidget(active);
        rowColumn->addLayout(top);
        auto* sentence = plainLabel(recent.sentence ? qt(*recent.sentence) : QString("No summary"), row);
        sentence->setObjectName("sentence");
        sentence->setForegroundRole(QPalette::PlaceholderText);
        sentence->setToolTip(recent.sentence ? plainToolTip(qt(*recent.sentence)) : QString());
        sentence->setMinimumWidth(10);
        sentence->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rowColumn->addWidget(sentence);
        rowColumn->addWidget(new UsageBarView(recent.apps, recent.otherSeconds, 1, 3, row));
        m_recent->addWidget(row);
    }
}

} // namespace quillmere
