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
{
    setObjectName("hitList");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto limit = static_cast<std::size_t>(state.limit());
    const std::vector<SearchHit> shown(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(std::min(limit, hits.size())));
    const std::vector<std::string> terms = state.results.shownTerms();
    for (const SearchDayGroup& group : SearchDayGroup::groups(shown)) {
        auto* heading = new QLabel(QString::fromStdString(SearchTexts::dayTitle(group.dayKey, model.day())), this);
        heading->setObjectName("dayHeading");
        heading->setTextFormat(Qt::PlainText);
        heading->setForegroundRole(QPalette::PlaceholderText);
        QFont bold = heading->font();
        bold.setWeight(QFont::DemiBold);
        heading->setFont(bold);
        heading->setContentsMargins(0, 12, 0, 4);
        layout->addWidget(heading);
        for (const SearchHit& hit : group.hits) {
            const auto text = state.texts.find(hit.id);
            layout->addWidget(new HitRow(model, hit,
                                         text == state.texts.end() ? std::nullopt : std::optional(text->second), terms,
                                         std::nullopt, false, this));
        }
    }
    if (more) {
        auto* showMore = new QPushButton("Show 20 more", this);
        showMore->setObjectName("showMore");
        showMore->setFlat(true);
        showMore->setCursor(Qt::PointingHandCursor);
        showMore->setStyleSheet(
            "QPushButton { color: palette(link); border: none; text-align: left; padding-top: 10px; }");
        connect(showMore, &QPushButton::clicked, this, [model = QPointer<OverviewModel>(&model)] {
            if (model)
                model->showMoreHits();
        });
        layout->addWidget(showMore, 0, Qt::AlignLeft);
    }
}

} // namespace quillmere
