#include "app/details/SpanDetail.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/Facts.h"
#include "app/details/PrivateControls.h"
#include "app/overview/ClockTime.h"
#include "app/overview/DurationText.h"
#include "app/overview/DayEntryList.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/UrlOpening.h"
#include "app/widgets/TextFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

namespace {

// The page's address as a link, wrapped to the column's width (anywhere inside a part too long for a
// line), so that a long address never widens the inspector.
class AddressButton final : public QPushButton {
public:
    explicit AddressButton(QString address)
        : m_address(std::move(address))
    {
        DetailStyle::styleButton(*this, DetailStyle::ButtonLook::link);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(m_address);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return static_cast<int>(wrappedLines(m_address, font(), width).size()) * fontMetrics().lineSpacing();
    }
    QSize sizeHint() const override
    {
        const int width = neededWidth(font(), m_address);
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        setText(wrappedLines(m_address, font(), width()).join(QLatin1Char('\n')));
    }

private:
    QString m_address;
};

} // namespace

SpanDetail::SpanDetail(OverviewModel& model, std::int64_t spanId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(spanId)
{
    refresh();
}

void SpanDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.aggregator())
        return;
    const ActivityAggregator& aggregator = *m_model.aggregator();
    const auto& merged = aggregator.merged();
    const auto found = std::find_if(merged.begin(), merged.end(), [this](const MergedSpan& span) {
        return !span.spanIds.empty() && span.spanIds.front() == m_id;
    });
    if (found == merged.end())
        return;
    const MergedSpan& span = *found;
    const TimeZone& zone = m_model.calendar();

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* swatch = new QLabel;
    swatch->setObjectName("swatch");
    swatch->setFixedSize(28, 28);
    swatch->setStyleSheet("background: " + appColor(span.state.bundleId, aggregator).name() + "; border-radius: 6px;");
    heading->addWidget(swatch);
    heading->addWidget(label(span.state.appName, Font::title3, Tone::primary, Weight::bold), 1);
    column.addLayout(heading);

    if (span.state.title && !span.state.title->empty()) {
        QLabel* title = selectableLabel(qstr(*span.state.title), Font::headline);
        title->setObjectName("windowTitle");
        column.addWidget(title);
    }

    if (span.state.url) {
        const QString text = qstr(*span.state.url);
        // Only a web address becomes a link; anything else is shown as text.
        if (DayEntryList::opensAsLink(*span.state.url)) {
            auto* link = new AddressButton(text);
            link->setObjectName("pageLink");
            link->setToolTip("Open in " + qstr(span.state.appName));
            connect(link, &QPushButton::clicked, this,
                    [url = *span.state.url, app = span.state.bundleId] { openURL(url, app); });
            column.addWidget(link);
        } else {
            QLabel* plain = selectableLabel(text, Font::body, Tone::secondary);
            plain->setObjectName("pageText");
            column.addWidget(plain);
        }
    }

    column.addWidget(new Facts({{"Time", formatClockTime(span.start, zone) + " \u2013 " + formatClockTime(span.end, zone)},
                                {"Active", formatDurationLong(span.activeSeconds)}}));
    column.addWidget(new PrivateControls(m_model, span.state));
}

} // namespace quillmere
