#include "app/search/SearchResultsView.h"

#include "app/overview/OverviewModel.h"
#include "app/search/AnswerView.h"
#include "app/search/ClickableRow.h"
#include "app/search/CollapsedGroup.h"
#include "app/search/HitList.h"
#include "app/search/HitRow.h"
#include "app/search/PersonGroupsView.h"
#include "app/search/PlainLabel.h"
#include "app/search/SearchTexts.h"
#include "app/widgets/ScrollKeeper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quillmere {

namespace {

// How long the rows of an ended search stay once the window has gone on to a day.
constexpr std::chrono::milliseconds releaseDelay{250};

// True when the search shows its hits as one plain list: no error, no people, no written answer.
bool showsPlainList(const SearchState& state)
{
    return !state.error && !state.results.isEmpty() && state.results.query.intent != SearchQuery::Intent::when
        && !(state.answer.kind == SearchAnswerState::Kind::done && state.answer.answer);
}

// The hits `now` adds below the plain list `built` shows (none when only the count of all hits came),
// when nothing else changed: the same search in the same state, the rows shown first and with the same
// texts. Nothing when the view is to be built again.
std::optional<std::vector<SearchHit>> addedHits(const SearchState& built, const SearchState& now)
{
    const bool same = built.id == now.id && built.input == now.input && built.searching == now.searching
        && built.refining == now.refining && built.answer == now.answer && built.showMentions == now.showMentions
        && built.showOtherHits == now.showOtherHits && built.error == now.error
        && built.results.query == now.results.query;
    if (!same || now.pages < built.pages || !showsPlainList(built) || !showsPlainList(now))
        return std::nullopt;
    const std::vector<SearchHit> shown = built.results.shownHits(built.pages);
    std::vector<SearchHit> hits = now.results.shownHits(now.pages);
    if (hits.size() < shown.size() || !std::equal(shown.begin(), shown.end(), hits.begin()))
        return std::nullopt;
    const auto textOf = [](const SearchState& state, std::int64_t id) {
        const auto found = state.texts.find(id);
        return found == state.texts.end() ? std::nullopt : std::optional(found->second);
    };
    for (const SearchHit& hit : shown) {
        if (textOf(built, hit.id) != textOf(now, hit.id))
            return std::nullopt;
    }
    hits.erase(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown.size()));
    return hits;
}

QLabel* chip(const SearchTexts::Chip& chip, QWidget* parent)
{
    auto* label = PlainLabel::create(QString::fromStdString(chip.text), chip.scope ? "scopeChip" : "termChip", parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    const QColor fill = chip.scope ? parent->palette().color(QPalette::Highlight) : QColor(128, 128, 128);
    label->setStyleSheet(QString("#%1 { background-color: rgba(%2, %3, %4, 38); border-radius: 8px; padding: 2px 7px; }")
                             .arg(label->objectName())
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue()));
    return label;
}

} // namespace

SearchResultsView::SearchResultsView(OverviewModel& model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName("searchResults");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&model, &OverviewModel::searchChanged, this, &SearchResultsView::searchChanged);
    connect(&model, &OverviewModel::searchSelectionKeyChanged, this, &SearchResultsView::showSelection);
    connect(&model, &OverviewModel::dayChanged, this, &SearchResultsView::dayChanged);
    rebuild();
}

std::string SearchResultsView::titlesBasis() const
{
    const DayRange& day = m_model.day();
    return std::to_string(day.startMinutes()) + "|" + day.calendar().id() + "|" + m_model.today().key();
}

void SearchResultsView::searchChanged()
{
    if (!m_model.search() && m_built) {
        letGo();
        return;
    }
    // A further page only adds its rows, and the count of all hits only shows or hides "Show 20 more":
    // the rows shown before stay as they are.
    if (m_hitList && m_built && m_model.search()) {
        if (const auto added = addedHits(*m_built, *m_model.search())) {
            m_built = m_model.search();
            m_hitList->extend(*m_built, *added, m_built->results.hasMore(m_built->pages));
            return;
        }
    }
    rebuild();
}

void SearchResultsView::letGo()
{
    m_built.reset();
    m_hitList = nullptr;
    // The day the search is left for is asked for before it ends. Once it is shown, the turns that
    // build, lay out and paint its pages come first.
    m_model.whenShown([self = QPointer<SearchResultsView>(this), rows = QPointer<QWidget>(widget())] {
        if (!self)
            return;
        QTimer::singleShot(releaseDelay, self, [self, rows] {
            if (rows && rows == self->widget() && !self->m_built)
                self->rebuild();
        });
    });
}

void SearchResultsView::dayChanged()
{
    // Opening a hit shows its day: the list stays as it is unless the titles of its days would change.
    if (m_built && titlesBasis() != m_titlesBasis)
        rebuild();
}

void SearchResultsView::showSelection()
{
    const std::optional<std::string>& selected = m_model.searchSelectionKey();
    for (ClickableRow* row : findChildren<ClickableRow*>())
        row->setHighlighted(selected && row->selectionKey() == *selected);
}

QWidget* SearchResultsView::termsBar(QWidget* parent) const
{
    const SearchState& state = *m_model.search();
    auto* bar = new QWidget(parent);
    bar->setObjectName("searchTerms");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const auto chips = SearchTexts::chips(state.results);
    const auto terms = state.results.shownTerms();
    if (!terms.empty()) {
        auto* searched = PlainLabel::create("searched:", "searchedLabel", bar);
        searched->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(searched);
    }
    for (const SearchTexts::Chip& item : chips)
        row->addWidget(chip(item, bar));
    if (const auto note = SearchTexts::matchNote(state.results)) {
        auto* label = PlainLabel::create(QString::fromStdString(*note), "matchNote", bar);
        label->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(label);
    }
    if (state.refining) {
        auto* spinner = new QProgressBar(bar);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 8);
        row->addWidget(spinner);
        auto* refining = PlainLabel::create("refining…", "refining", bar);
        refining->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(refining);
    }
    row->addStretch(1);
    return bar;
}

void SearchResultsView::rebuild()
{
    // The list stays where it was: more hits or their texts arrive below what the user looks at.
    const ScrollKeeper keeper(*this);
    m_titlesBasis = titlesBasis();
    m_built = m_model.search();
    m_hitList = nullptr;
    // A group opened from the keyboard keeps the focus in the rebuilt list.
    QString focusedGroup;
    if (const auto* group = qobject_cast<CollapsedGroup*>(QApplication::focusWidget()); group && isAncestorOf(group))
        focusedGroup = group->title();
    // The old content may be the sender of the click that led here: let it finish before it goes.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    auto* content = new QWidget;
    content->setObjectName("searchContent");
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 16, 16, 16);

    if (const auto& search = m_model.search()) {
        const SearchState& state = *search;
        layout->addWidget(termsBar(content));
        const SearchQuery& query = state.results.query;
        if (state.error) {
            // A search that failed must not read as one that found nothing.
            auto* failed = PlainLabel::create("Search failed", "emptyTitle", content);
            failed->setAlignment(Qt::AlignCenter);
            layout->addSpacing(40);
            layout->addWidget(failed);
            auto* reason = PlainLabel::create(QString::fromStdString(*state.error), "searchError", content);
            reason->setAlignment(Qt::AlignCenter);
            reason->setWordWrap(true);
            reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
            reason->setForegroundRole(QPalette::PlaceholderText);
            layout->addWidget(reason);
        } else if (state.results.isEmpty()) {
            if (!state.searching && !state.refining) {
                layout->addSpacing(40);
                auto* icon = new QLabel(content);
                icon->setPixmap(QIcon::fromTheme("edit-find", style()->standardIcon(QStyle::SP_FileDialogContentsView))
                                    .pixmap(32, 32));
                icon->setAlignment(Qt::AlignCenter);
                layout->addWidget(icon);
                auto* empty = PlainLabel::create("No results for '" + QString::fromStdString(state.input) + "'",
                                                 "emptyTitle", content);
                empty->setAlignment(Qt::AlignCenter);
                empty->setWordWrap(true);
                layout->addWidget(empty);
            }
        } else if (query.intent == SearchQuery::Intent::when) {
            layout->addWidget(new PersonGroupsView(m_model, state, content));
        } else {
            if (query.intent == SearchQuery::Intent::what && state.answer.kind != SearchAnswerState::Kind::none)
                layout->addWidget(new AnswerView(m_model, state, content));
            if (state.answer.kind == SearchAnswerState::Kind::done && state.answer.answer) {
                auto* sources = new QWidget(content);
                auto* list = new QVBoxLayout(sources);
                list->setContentsMargins(0, 0, 0, 0);
                list->setSpacing(0);
                auto* header = PlainLabel::create("Sources", "sectionHeader", sources);
                QFont bold = header->font();
                bold.setWeight(QFont::DemiBold);
                header->setFont(bold);
                header->setContentsMargins(0, 8, 0, 4);
                list->addWidget(header);
                const auto terms = state.results.shownTerms();
                int number = 1;
                for (const SearchHit& hit : state.answer.answer->sources) {
                    const auto text = state.texts.find(hit.id);
                    list->addWidget(new HitRow(m_model, hit,
                                               text == state.texts.end() ? std::nullopt : std::optional(text->second),
                                               terms, number++, true, sources));
                }
                layout->addWidget(sources);
                const auto others = state.otherHits();
                if (!others.empty()) {
                    layout->addWidget(new CollapsedGroup("Other hits not used", static_cast<int>(others.size()),
                                                         state.showOtherHits,
                                                         [model = QPointer<OverviewModel>(&m_model)] {
                                                             if (model)
                                                                 model->toggleOtherHits();
                                                         },
                                                         content));
                    if (state.showOtherHits)
                        layout->addWidget(new HitList(m_model, state, others,
                                                     others.size() > static_cast<std::size_t>(state.limit()), content));
                }
            } else {
                m_hitList = new HitList(m_model, state, state.results.shownHits(state.pages),
                                        state.results.hasMore(state.pages), content);
                layout->addWidget(m_hitList);
            }
        }
    }
    layout->addStretch(1);
    setWidget(content);
    if (!focusedGroup.isEmpty()) {
        for (CollapsedGroup* group : content->findChildren<CollapsedGroup*>()) {
            if (group->title() == focusedGroup)
                group->setFocus(Qt::OtherFocusReason);
        }
    }

}

} // namespace quillmere
