#include "app/overview/AppTotalsView.h"

#include "app/overview/AppTotalsLayout.h"
#include "app/overview/DurationText.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/PlainToolTip.h"
#include "app/overview/SelectableRow.h"
#include "app/overview/TimelineChart.h"
#include "app/widgets/QtText.h"
#include "core/base/Uuid.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// A capsule as long as its share of the row, never under two points.
class ShareBar final : public QWidget {
public:
    ShareBar(double fraction, QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_fraction(fraction)
        , m_colour(colour)
    {
        setFixedHeight(3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(0, 0, std::max(2.0, width() * m_fraction), height()), 1.5, 1.5);
        painter.fillPath(capsule, m_colour);
    }

private:
    double m_fraction;
    QColor m_colour;
};

// A labelled bar: the name and its time above the bar; the name is the row's tooltip.
QWidget* totalRow(const std::string& name, Seconds seconds, double fraction, QColor colour, bool medium,
                  QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* line = new QHBoxLayout;
    auto* label = new MiddleElidedLabel(1, row);
    label->setObjectName("totalName");
    if (medium) {
        QFont font = label->font();
        font.setWeight(QFont::Medium);
        label->setFont(font);
    }
    label->setFullText(qt(name));
    auto* time = new QLabel(qt(formatDurationShort(seconds)), row);
    time->setTextFormat(Qt::PlainText);
    time->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(label, 1);
    line->addWidget(time);
    column->addLayout(line);
    column->addWidget(new ShareBar(fraction, colour, row));
    row->setToolTip(plainToolTip(qt(name)));
    return row;
}

// A row that acts on a click and offers one menu item.
class ClickableRow final : public SelectableRow {
public:
    ClickableRow(std::function<void()> clicked, QString menuTitle, std::function<void()> menuAction, QWidget* parent)
        : SelectableRow(parent)
        , m_clicked(std::move(clicked))
        , m_menuTitle(std::move(menuTitle))
        , m_menuAction(std::move(menuAction))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_clicked)
            m_clicked();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!m_menuAction)
            return;
        QMenu menu(this);
        menu.addAction(m_menuTitle, m_menuAction);
        menu.exec(event->globalPos());
    }

private:
    std::function<void()> m_clicked;
    QString m_menuTitle;
    std::function<void()> m_menuAction;
};

} // namespace

AppTotalsView::AppTotalsView(OverviewModel& model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName("appTotals");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(this);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(16, 12, 16, 12);
    m_rows->setSpacing(6);
    setWidget(m_content);
    // Deferred: never rebuilt under the event of one of its own rows.
    connect(&m_model, &OverviewModel::aggregatorChanged, this,
            [this] { QTimer::singleShot(0, this, &AppTotalsView::rebuild); });
    connect(&m_model, &OverviewModel::selectionChanged, this, &AppTotalsView::markSelection);
    rebuild();
}

void AppTotalsView::toggle(const std::string& bundleId)
{
    if (!m_expanded.erase(bundleId))
        m_expanded.insert(bundleId);
    rebuild();
}

void AppTotalsView::rebuild()
{
    m_appRows.clear();
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_model.aggregator())
        return;
    const ActivityAggregator& aggregator = *m_model.aggregator();
    const AppTotalsLayout layout(aggregator);

    // A widget of its own, so the next rebuild takes it away with the rows.
    auto* headerRow = new QWidget(m_content);
    headerRow->setObjectName("activeHeader");
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    auto* active = new QLabel("Active time", headerRow);
    QFont bold = active->font();
    bold.setWeight(QFont::DemiBold);
    active->setFont(bold);
    auto* total = new QLabel(qt(formatDurationShort(aggregator.activeSeconds())), headerRow);
    total->setObjectName("activeTime");
    total->setFont(bold);
    header->addWidget(active);
    header->addStretch();
    header->addWidget(total);
    m_rows->addWidget(headerRow);

    for (const TimeTotal& app : aggregator.appTotals()) {
        const QColor colour = TimelineChart::color(app.id, aggregator);
        const std::string bundleId = app.id;
        auto* row = new ClickableRow(
            [this, bundleId] { m_model.setSelection(OverviewSelection::app(bundleId)); }, "Mark App as Private",
            [this, bundleId, name = app.name] {
                m_model.addRule(PrivateRule(Uuid::random(), bundleId, name, std::nullopt, std::nullopt));
            },
            m_content);
        row->setObjectName(qt("app-" + bundleId));
        m_appRows[bundleId] = row;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        line->setSpacing(8);
        auto* disclosure = new QToolButton(row);
        disclosure->setObjectName("disclosure");
        disclosure->setAutoRaise(true);
        disclosure->setArrowType(isExpanded(bundleId) ? Qt::DownArrow : Qt::RightArrow);
        disclosure->setAccessibleName(isExpanded(bundleId) ? "Collapse" : "Expand");
        disclosure->setFixedWidth(16);
        connect(disclosure, &QToolButton::clicked, this,
                [this, bundleId] { QTimer::singleShot(0, this, [this, bundleId] { toggle(bundleId); }); });
        auto* swatch = new QFrame(row);
        swatch->setFixedSize(18, 18);
        swatch->setStyleSheet(QString("background: %1; border-radius: 5px;").arg(colour.name()));
        line->addWidget(disclosure);
        line->addWidget(swatch);
        line->addWidget(totalRow(app.name, app.seconds, layout.fraction(app.seconds), colour, true, row), 1);
        m_rows->addWidget(row);

        if (!isExpanded(bundleId))
            continue;
        const AppTotalsLayout::Details details = layout.details(bundleId);
        auto* block = new QWidget(m_content);
        block->setObjectName(qt("details-" + bundleId));
        auto* blockRows = new QVBoxLayout(block);
        blockRows->setContentsMargins(46, 0, 4, 4);
        if (details.rows.empty()) {
            auto* empty = new QLabel(qt(details.emptyText), block);
            empty->setForegroundRole(QPalette::PlaceholderText);
            blockRows->addWidget(empty);
        }
        QColor faded = colour;
        faded.setAlphaF(0.6f);
        for (const TimeTotal& detail : details.rows) {
            std::function<void()> markDomain;
            if (details.isBrowser) {
                markDomain = [this, domain = detail.name] {
                    m_model.addRule(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, domain, std::nullopt));
                };
            }
            auto* detailRow = new ClickableRow({}, "Mark Domain as Private", markDomain, block);
            auto* detailLine = new QHBoxLayout(detailRow);
            detailLine->setContentsMargins(0, 0, 0, 0);
            detailLine->addWidget(
                totalRow(detail.name, detail.seconds, layout.fraction(detail.seconds), faded, false, detailRow));
            blockRows->addWidget(detailRow);
        }
        m_rows->addWidget(block);
    }
    m_rows->addStretch(1);
    markSelection();
}

void AppTotalsView::markSelection()
{
    const auto& selection = m_model.selection();
    for (auto& [bundleId, row] : m_appRows)
        static_cast<ClickableRow*>(row)->setSelected(selection && *selection == OverviewSelection::app(bundleId));
}

} // namespace quillmere
