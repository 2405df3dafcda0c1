#include "app/search/HitList.h"

#include "app/overview/OverviewModel.h"
#include "app/search/HitRow.h"
#include "app/search/SearchTexts.h"
#include "core/search/SearchDayGroup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

HitList::HitList(OverviewModel& model, const SearchState& state, const std::vector<SearchHit>& hits, bool more,
                 QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
    , m_terms(state.results.shownTerms())
{
    setObjectName("hitList");
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const auto limit = static_cast<std::size_t>(state.limit());
    addRows(state, {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(std::min(limit, hits.size()))});
    if (more)
        addShowMore();
}

void HitList::extend(const SearchState& state, const std::vector<SearchHit>& hits, bool more)
{
    if (m_showMore)
        m_layout->removeWidget(m_showMore);
    addRows(state, hits);
    if (m_showMore && more) {
        m_layout->addWidget(m_showMore, 0, Qt::AlignLeft);
    } else if (m_showMore) {
        // It may be the sender of the click that led here: it leaves the list now and goes later.
        m_showMore->hide();
        m_showMore->setParent(nullptr);
        m_showMore->deleteLater();
        m_showMore = nullptr;
    } else if (more) {
        addShowMore();
    }
}

void HitList::addShowMore()
{
    m_showMore = new QPushButton("Show 20 more", this);
    m_showMore->setObjectName("showMore");
    m_showMore->setFlat(true);
    m_showMore->setCursor(Qt::PointingHandCursor);
    m_showMore->setStyleSheet("QPushButton { color: palette(link); border: none; text-align: left; padding-top: 10px; }");
    connect(m_showMore, &QPushButton::clicked, this, [model = QPointer<OverviewModel>(&m_model)] {
        if (model)
            model->showMoreHits();
    });
    m_layout->addWidget(m_showMore, 0, Qt::AlignLeft);
}

void HitList::addRows(const SearchState& state, const std::vector<SearchHit>& hits)
{
    for (const SearchDayGroup& group : SearchDayGroup::groups(hits)) {
        if (group.dayKey != m_lastDayKey) {
            auto* heading = new QLabel(QString::fromStdString(SearchTexts::dayTitle(group.dayKey, m_model.day())), this);
            heading->setObjectName("dayHeading");
            heading->setTextFormat(Qt::PlainText);
            heading->setForegroundRole(QPalette::PlaceholderText);
            QFont bold = heading->font();
            bold.setWeight(QFont::DemiBold);
            heading->setFont(bold);
            heading->setContentsMargins(0, 12, 0, 4);
            m_layout->addWidget(heading);
            m_lastDayKey = group.dayKey;
        }
        for (const SearchHit& hit : group.hits) {
            const auto text = state.texts.find(hit.id);
            m_layout->addWidget(new HitRow(m_model, hit,
                                           text == state.texts.end() ? std::nullopt : std::optional(text->second),
                                           m_terms, std::nullopt, false, this));
        }
    }
}

} // namespace quillmere
