#include "app/overview/DetailListView.h"

#include "app/overview/AnalysisText.h"
#include "app/overview/ClockTime.h"
#include "app/overview/DurationText.h"
#include "app/overview/NoteEditor.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/PlainToolTip.h"
#include "app/overview/PrivateMenu.h"
#include "app/overview/ScreenshotFile.h"
#include "app/overview/SelectableRow.h"
#include "app/overview/ThumbnailImage.h"
#include "app/overview/TimelineChart.h"
#include "app/overview/UrlOpening.h"
#include "app/widgets/DigitFont.h"
#include "app/widgets/LineLimitedLabel.h"
#include "app/widgets/MarkdownView.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/widgets/Orange.h"
#include "app/widgets/QtText.h"
#include "app/widgets/TextFit.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int narrowestTimeColumn = 96;
constexpr int thumbnailPixels = 240;

QLabel* listLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(qt(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QFont smaller(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

void secondary(QWidget* widget)
{
    widget->setForegroundRole(QPalette::PlaceholderText);
}

// A wrapping label that gives way to its column: what cannot wrap (a long word) is cut at the edge
// instead of widening the list.
QLabel* wrappingLabel(const std::string& text, QWidget* parent)
{
    auto* label = listLabel(text, parent);
    label->setWordWrap(true);
    label->setMinimumWidth(1);
    return label;
}

// A one-line label that ends in "…" (or is cut in its middle) where its column ends; text() stays whole.
class OneLineLabel final : public QLabel {
public:
    OneLineLabel(const std::string& text, Qt::TextElideMode mode, QWidget* parent)
        : QLabel(qt(text), parent)
        , m_mode(mode)
    {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }

    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), m_mode, area.width()));
    }

private:
    Qt::TextElideMode m_mode;
};

// The link of a span's page: one line, cut in its middle to the width its column leaves.
class LinkButton final : public QPushButton {
public:
    LinkButton(const QString& url, QWidget* parent)
        : QPushButton(url, parent)
        , m_url(url)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {neededWidth(font(), m_url), QPushButton::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QPushButton::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        setText(fontMetrics().elidedText(m_url, Qt::ElideMiddle, width()));
    }

private:
    QString m_url;
};

// A small padlock drawn in a colour, so it needs no symbol font.
QLabel* lockLabel(const QColor& colour, QWidget* parent)
{
    QPixmap pixmap(10, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.4));
    painter.drawArc(QRectF(2, 0.8, 6, 7), 0, 180 * 16);
    painter.drawLine(QPointF(2, 4.3), QPointF(2, 6));
    painter.drawLine(QPointF(8, 4.3), QPointF(8, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 5.5, 9, 6.5), 1.5, 1.5);
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

// One row of the list: selects its entry on a click, and opens a meeting's or a note's window on a
// double click; a span row carries the private-rule menu.
class EntryRow final : public SelectableRow {
public:
    EntryRow(OverviewModel& model, DayEntry entry, std::optional<ForegroundState> state, QWidget* parent)
        : SelectableRow(parent)
        , m_model(model)
        , m_entry(std::move(entry))
        , m_state(std::move(state))
    {
        setObjectName(qt(m_entry.id()));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_model.setSelection(m_entry.selection());
        SelectableRow::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (m_entry.kind == DayEntry::Kind::meeting)
            m_model.openMeetingNotes(m_entry.recordId);
        else if (m_entry.kind == DayEntry::Kind::note)
            m_model.openNote(m_entry.recordId);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!m_state)
            return;
        QMenu menu(this);
        for (const PrivateMenu::Item& item : PrivateMenu::items(m_model, *m_state)) {
            // The model tells every list of the changed rules.
            menu.addAction(qt(item.title),
                           [this, action = item.action] { PrivateMenu::perform(m_model, *m_state, action); });
        }
        menu.exec(event->globalPos());
    }

private:
    OverviewModel& m_model;
    DayEntry m_entry;
    std::optional<ForegroundState> m_state;
};

QFont timeColumnFont(const QFont& font, bool semibold)
{
    return withMonospacedDigits(weighted(font, semibold ? QFont::DemiBold : QFont::Normal));
}

// Wide enough for the longest time the locale writes in the column: a span's range ("12:59 PM–12:59 PM")
// or a symbol and a time in semibold. Its digits are all of one width, so the 24 hours cover every minute.
int timeColumnWidth(const QFont& font)
{
    const QFont regular = timeColumnFont(font, false);
    const QFont semibold = timeColumnFont(font, true);
    const TimeZone utc = TimeZone::fixed(0);
    int widest = narrowestTimeColumn;
    for (int hour = 0; hour < 24; ++hour) {
        const Instant time = instantFromEpochSeconds(hour * 3600.0 + 59 * 60);
        widest = std::max(widest, neededWidth(regular, qt(DayEntryList::timeRange(time, time, utc))));
        const QString clock = qt(formatClockTime(time, utc));
        for (const QString& symbol : {QStringLiteral("\u2605 "), QStringLiteral("\u25A3 "), QStringLiteral("\u25CF "),
                                      QStringLiteral("\u270E ")})
            widest = std::max(widest, neededWidth(semibold, symbol + clock));
    }
    return widest;
}

QWidget* timeColumn(const QString& text, int width, QWidget* parent, const QColor* tint, bool semibold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName("timeColumn");
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(timeColumnFont(label->font(), semibold));
    if (tint) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, *tint);
        label->setPalette(colors);
    } else if (!semibold) {
        secondary(label);
    }
    return label;
}

// Markdown the user wrote (todo boxes, emphasis, lists) with its line breaks as typed, shown in a row:
// the row keeps its clicks, and with a limit only that many display lines show.
QWidget* markdownPreview(const std::string& markdown, int lineLimit, QWidget* parent)
{
    auto* view = new MarkdownView(parent);
    view->setObjectName("markdownPreview");
    view->setLineLimit(lineLimit);
    view->setKeepsLineBreaks(true);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet("QTextBrowser { background: transparent; }");
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->showMarkdown(QString::fromStdString(markdown));
    return view;
}

QWidget* analysisLabel(const DayScreenshot& shot, QWidget* parent)
{
    const AnalysisText text = AnalysisText::of(shot);
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* label = wrappingLabel(text.text, box);
    label->setObjectName("analysisText");
    if (text.style == AnalysisText::Style::secondary || text.style == AnalysisText::Style::locked)
        secondary(label);
    if (text.style == AnalysisText::Style::failure) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, QColor(220, 38, 38));
        label->setPalette(colors);
    }
    if (text.style == AnalysisText::Style::locked) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(lockLabel(box->palette().color(QPalette::PlaceholderText), box));
        line->addWidget(label, 1);
        column->addLayout(line);
    } else {
        column->addWidget(label);
    }
    if (text.updating) {
        auto* updating = listLabel("Updating analysis…", box);
        updating->setFont(smaller(updating->font()));
        secondary(updating);
        column->addWidget(updating);
    }
    return box;
}

} // namespace

DetailListView::DetailListView(OverviewModel& model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName("detailList");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    setWidget(m_content);

    connect(&m_model, &OverviewModel::aggregatorChanged, this, &DetailListView::scheduleRefresh);
    connect(&m_model, &OverviewModel::privateRulesChanged, this, &DetailListView::scheduleRefresh);
    connect(&m_model, &OverviewModel::selectionChanged, this, &DetailListView::markSelection);
    connect(&m_model, &OverviewModel::selectedTimeChanged, this, [this] { scrollToSelectedTime(true); });
    // More rows as the list nears its end.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_entries && !m_refreshPending && m_built < m_entries->entries().size()
            && value >= verticalScrollBar()->maximum() - viewport()->height()) {
            Pool none;
            placeRows(m_built + pageSize, none);
        }
    });
    refresh();
}

QWidget* DetailListView::row(const std::string& id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second.row;
}

void DetailListView::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Inside a window, a list out of sight (another page of the day or a search is shown) is built
        // when it comes into view.
        if (m_refreshPending && (!parentWidget() || isVisible()))
            refresh();
    });
}

std::optional<std::pair<std::string, int>> DetailListView::anchor() const
{
    const int top = verticalScrollBar()->value();
    if (!m_entries || top <= 0)
        return std::nullopt;
    const auto& entries = m_entries->entries();
    for (std::size_t i = 0; i < m_built && i < entries.size(); ++i) {
        const auto found = m_rows.find(entries[i].id());
        if (found != m_rows.end() && found->second.row->geometry().bottom() >= top)
            return std::make_pair(found->first, found->second.row->y() - top);
    }
    return std::nullopt;
}

void DetailListView::refresh()
{
    m_refreshPending = false;
    const auto kept = anchor();
    Pool pool{std::move(m_rows), std::move(m_headers)};
    m_rows.clear();
    m_headers.clear();
    // Out of the layout, not deleted: the rows used again keep their widgets and state.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0))
        delete item;
    m_entries.reset();
    m_built = 0;
    if (m_model.aggregator()) {
        m_notes = m_model.visibleNotes();
        m_entries.emplace(*m_model.aggregator(), m_notes, m_model.day().calendar());
        // A page, and at least as far as the oldest row made before, so no row made is lost.
        const auto& entries = m_entries->entries();
        std::size_t count = pageSize;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (pool.rows.contains(entries[i].id()))
                count = std::max(count, i + 1);
        }
        m_rowsLayout->addStretch(1);
        placeRows(count, pool);
    }
    for (auto& [id, built] : pool.rows) {
        built.row->hide();
        built.row->deleteLater();
        built.divider->deleteLater();
    }
    for (auto& [hour, header] : pool.headers)
        header->deleteLater();

    if (kept) {
        if (const auto found = m_rows.find(kept->first); found != m_rows.end()) {
            // The content takes its new size before the row's place is read.
            m_rowsLayout->activate();
            setWidgetResizable(true);
            verticalScrollBar()->setValue(found->second.row->y() - kept->second);
        }
    }
}

DetailListView::RowContent DetailListView::contentOf(const DayEntry& entry) const
{
    const ActivityAggregator& aggregator = *m_model.aggregator();
    const DayData& data = aggregator.data();
    RowContent content;
    switch (entry.kind) {
    case DayEntry::Kind::span: {
        const MergedSpan& span = aggregator.merged()[entry.source];
        content.record = span;
        content.colour = TimelineChart::color(span.state.bundleId, aggregator).rgba();
        content.isPrivate = PrivateRules(m_model.shownRules()).matches(span.state);
        break;
    }
    case DayEntry::Kind::screenshot:
        content.record = data.screenshots[entry.source];
        content.picture = screenshotFile(data.screenshots[entry.source], m_model.dataDirectory());
        break;
    case DayEntry::Kind::meeting:
        content.record = data.meetings[entry.source];
        break;
    case DayEntry::Kind::note: {
        content.record = m_notes[entry.source];
        if (const auto meeting = m_model.meeting(m_notes[entry.source]))
            content.meeting = meeting->title;
        break;
    }
    }
    return content;
}

void DetailListView::placeRows(std::size_t count, Pool& pool)
{
    if (!m_entries)
        return;
    const auto& entries = m_entries->entries();
    const std::size_t end = std::min(entries.size(), std::max(count, m_built));
    // Before the closing stretch; shown at once, so that the layout places them now.
    const auto add = [this](QWidget* widget) {
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, widget);
        widget->setVisible(true);
    };
    for (; m_built < end; ++m_built) {
        const DayEntry& entry = entries[m_built];
        if (entry.header) {
            QWidget* header = nullptr;
            if (const auto found = pool.headers.find(*entry.header); found != pool.headers.end()) {
                header = found->second;
                pool.headers.erase(found);
            } else {
                header = makeHeader(*entry.header);
            }
            m_headers[*entry.header] = header;
            add(header);
        }
        const std::string id = entry.id();
        RowContent content = contentOf(entry);
        BuiltRow built;
        if (const auto found = pool.rows.find(id); found != pool.rows.end()) {
            const auto* editor = found->second.row->findChild<NoteEditor*>();
            // A note being typed keeps its row; the row is made anew at the first refresh after.
            if (found->second.content == content || (editor && editor->isEditing())) {
                built = found->second;
                pool.rows.erase(found);
            }
        }
        if (!built.row) {
            built.row = makeRow(entry);
            built.content = std::move(content);
            auto* divider = new QFrame(m_content);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setStyleSheet("color: rgba(128, 128, 128, 60);");
            built.divider = divider;
        }
        m_rows[id] = built;
        add(built.row);
        add(built.divider);
    }
    markSelection();
}

QWidget* DetailListView::makeHeader(Instant hour)
{
    auto* header = new QWidget(m_content);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* text = listLabel(formatClockTime(hour, m_model.day().calendar()), header);
    text->setObjectName("hourHeader");
    text->setFont(weighted(text->font(), QFont::DemiBold));
    text->setContentsMargins(12, 14, 12, 4);
    secondary(text);
    column->addWidget(text);
    auto* rule = new QFrame(header);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet("color: rgba(128, 128, 128, 90);");
    column->addWidget(rule);
    return header;
}

QWidget* DetailListView::makeRow(const DayEntry& entry)
{
    const ActivityAggregator& aggregator = *m_model.aggregator();
    const DayData& data = aggregator.data();
    const TimeZone& zone = m_model.day().calendar();
    std::optional<ForegroundState> state;
    if (entry.kind == DayEntry::Kind::span)
        state = aggregator.merged()[entry.source].state;
    if (m_timeColumnWidth == 0)
        m_timeColumnWidth = timeColumnWidth(font());
    const int columnWidth = m_timeColumnWidth;
    auto* row = new EntryRow(m_model, entry, state, m_content);
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(12, 6, 12, 6);
    auto* tinted = new QFrame(row);
    outer->addWidget(tinted);
    auto* line = new QHBoxLayout(tinted);
    line->setSpacing(10);
    const auto tint = [tinted](QColor colour, double alpha, int padding) {
        colour.setAlphaF(static_cast<float>(alpha));
        tinted->setAutoFillBackground(true);
        QPalette colors = tinted->palette();
        colors.setColor(QPalette::Window, colour);
        tinted->setPalette(colors);
        tinted->layout()->setContentsMargins(0, padding, 0, padding);
    };
    line->setContentsMargins(0, 0, 0, 0);

    switch (entry.kind) {
    case DayEntry::Kind::span: {
        const MergedSpan& span = aggregator.merged()[entry.source];
        line->addWidget(timeColumn(qt(DayEntryList::timeRange(span.start, span.end, zone)), columnWidth, tinted, nullptr,
                                   false));
        auto* swatch = new QFrame(tinted);
        swatch->setFixedSize(12, 12);
        swatch->setStyleSheet(QString("background: %1; border-radius: 3px;")
                                  .arg(TimelineChart::color(span.state.bundleId, aggregator).name()));
        line->addWidget(swatch, 0, Qt::AlignTop);
        auto* details = new QVBoxLayout;
        details->setSpacing(2);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(4);
        auto* name = new OneLineLabel(span.state.appName, Qt::ElideRight, tinted);
        name->setFont(weighted(name->font(), QFont::Medium));
        nameLine->addWidget(name);
        if (PrivateRules(m_model.shownRules()).matches(span.state)) {
            auto* lock = lockLabel(palette().color(QPalette::PlaceholderText), tinted);
            lock->setObjectName("privateMarker");
            lock->setToolTip("Private: left out of the summary log");
            lock->setAccessibleName("Private");
            nameLine->addWidget(lock);
        }
        nameLine->addStretch();
        details->addLayout(nameLine);
        if (span.state.title && !span.state.title->empty()) {
            auto* title = new MiddleElidedLabel(2, tinted);
            title->setFullText(qt(*span.state.title));
            details->addWidget(title);
        }
        if (span.state.url) {
            const QString url = qt(*span.state.url);
            if (DayEntryList::opensAsLink(*span.state.url)) {
                auto* link = new LinkButton(url, tinted);
                link->setObjectName("spanLink");
                link->setFlat(true);
                link->setCursor(Qt::PointingHandCursor);
                link->setToolTip(plainToolTip(qt("Open in " + span.state.appName)));
                link->setStyleSheet("QPushButton { color: palette(link); text-align: left; border: none; padding: 0; }");
                link->setFont(smaller(link->font()));
                connect(link, &QPushButton::clicked, this,
                        [url = *span.state.url, bundleId = span.state.bundleId] { openURL(url, bundleId); });
                details->addWidget(link, 0, Qt::AlignLeft);
            } else {
                auto* plain = new OneLineLabel(*span.state.url, Qt::ElideMiddle, tinted);
                plain->setObjectName("spanUrl");
                plain->setFont(smaller(plain->font()));
                secondary(plain);
                details->addWidget(plain);
            }
        }
        line->addLayout(details, 1);
        auto* duration = listLabel(formatDurationShort(span.activeSeconds), tinted);
        duration->setFont(smaller(duration->font()));
        secondary(duration);
        line->addWidget(duration, 0, Qt::AlignTop);
        break;
    }
    case DayEntry::Kind::screenshot: {
        const DayScreenshot& shot = data.screenshots[entry.source];
        const QString time = qt(formatClockTime(shot.takenAt, zone));
        const QColor star = orange();
        if (shot.isMarked()) {
            line->addWidget(timeColumn(QStringLiteral("\u2605 ") + time, columnWidth, tinted, &star, true), 0,
                            Qt::AlignTop);
            tint(star, 0.1, 4);
        } else {
            line->addWidget(timeColumn(QStringLiteral("\u25A3 ") + time, columnWidth, tinted, nullptr, false), 0,
                            Qt::AlignTop);
            tint(palette().color(QPalette::Highlight), 0.04, 2);
        }
        if (const auto file = screenshotFile(shot, m_model.dataDirectory())) {
            auto* thumbnail = new ThumbnailImage(thumbnailPixels, tinted);
            thumbnail->setObjectName("thumbnail");
            thumbnail->setFixedSize(160, 100);
            thumbnail->setCornerRadius(4);
            thumbnail->setToolTip("Open screenshot");
            thumbnail->setCursor(Qt::PointingHandCursor);
            thumbnail->setPath(QString::fromStdString(file->string()));
            auto* open = new QPushButton(thumbnail);
            open->setFlat(true);
            open->setGeometry(0, 0, 160, 100);
            open->setStyleSheet("QPushButton { background: transparent; border: none; }");
            open->setToolTip("Open screenshot");
            connect(open, &QPushButton::clicked, this, [path = *file] { openImageFile(path); });
            line->addWidget(thumbnail, 0, Qt::AlignTop);
        }
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        if (shot.isMarked()) {
            column->addWidget(new NoteEditor(
                shot, [this, shot](const std::string& text) { m_model.updateScreenshotNote(shot, text); }, tinted));
        }
        column->addWidget(analysisLabel(shot, tinted));
        column->addStretch();
        line->addLayout(column, 1);
        break;
    }
    case DayEntry::Kind::meeting: {
        const DayMeeting& meeting = data.meetings[entry.source];
        line->addWidget(timeColumn(QStringLiteral("\u25CF ") + qt(formatClockTime(meeting.start, zone)), columnWidth,
                                   tinted, nullptr, true),
                        0, Qt::AlignTop);
        tint(palette().color(QPalette::WindowText), 0.06, 4);
        auto* details = new QVBoxLayout;
        details->setSpacing(4);
        auto* heading = new QHBoxLayout;
        auto* title = wrappingLabel(meeting.title, tinted);
        title->setFont(weighted(title->font(), QFont::DemiBold));
        heading->addWidget(title, 1);
        auto* time = listLabel(DayEntryList::meetingTime(meeting, zone), tinted);
        time->setFont(smaller(time->font()));
        secondary(time);
        heading->addWidget(time, 0, Qt::AlignTop);
        details->addLayout(heading);
        if (QString::fromStdString(meeting.notes).trimmed().isEmpty()) {
            auto* none = listLabel("No notes", tinted);
            secondary(none);
            details->addWidget(none);
        } else {
            details->addWidget(markdownPreview(meeting.notes, 0, tinted));
        }
        line->addLayout(details, 1);
        row->setToolTip("Double-click to open meeting notes");
        break;
    }
    case DayEntry::Kind::note: {
        const DayNote& note = m_notes[entry.source];
        const QColor yellow(204, 160, 0);
        line->addWidget(timeColumn(QStringLiteral("\u270E ") + qt(formatClockTime(note.createdAt, zone)), columnWidth,
                                   tinted, &yellow, true),
                        0, Qt::AlignTop);
        tint(QColor(255, 204, 0), 0.08, 4);
        auto* details = new QVBoxLayout;
        details->setSpacing(4);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(8);
        auto* title = new OneLineLabel(DayEntryList::noteTitle(note), Qt::ElideRight, tinted);
        title->setFont(weighted(title->font(), QFont::Medium));
        heading->addWidget(title);
        if (const auto meeting = m_model.meeting(note)) {
            auto* owner = new OneLineLabel("\u25B6 " + meeting->title, Qt::ElideRight, tinted);
            owner->setFont(smaller(owner->font()));
            secondary(owner);
            heading->addWidget(owner);
        }
        heading->addStretch();
        details->addLayout(heading);
        const QString body = QString::fromStdString(note.body).trimmed();
        if (!body.isEmpty()) {
            // Three whole display lines, however the text wraps.
            auto* preview = new LineLimitedLabel(3, tinted);
            preview->setObjectName("notePreview");
            preview->setFullText(body);
            secondary(preview);
            details->addWidget(preview);
        }
        line->addLayout(details, 1);
        row->setToolTip("Double-click to open the note");
        break;
    }
    }
    return row;
}

void DetailListView::markSelection()
{
    if (!m_entries)
        return;
    const auto& selection = m_model.selection();
    for (const DayEntry& entry : m_entries->entries()) {
        if (auto* row = dynamic_cast<EntryRow*>(this->row(entry.id())))
            row->setSelected(selection && *selection == entry.selection());
    }
}

void DetailListView::scrollToSelectedTime(bool deferred)
{
    const auto scroll = [this] {
        if (!m_entries)
            return;
        const auto target = m_entries->scrollTarget(m_model.selectedTime(), m_model.selection());
        if (!target)
            return;
        if (*target >= m_built) {
            Pool none;
            placeRows(*target + pageSize, none);
            // The new rows take their places before the list can scroll to one of them; setting
            // the flag again makes the area take the content's new size at once.
            m_rowsLayout->activate();
            setWidgetResizable(true);
        }
        if (QWidget* row = this->row(m_entries->entries()[*target].id()))
            verticalScrollBar()->setValue(row->y());
    };
    if (deferred)
        QTimer::singleShot(0, this, scroll);
    else
        scroll();
}

void DetailListView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_refreshPending)
        refresh();
    scrollToSelectedTime(true);
}

} // namespace quillmere
