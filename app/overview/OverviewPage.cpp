#include "app/overview/OverviewPage.h"

#include "app/overview/OverviewModel.h"

namespace quillmere {

OverviewPage::Content OverviewPage::content(const OverviewModel& model)
{
    if (model.isSearching())
        return Content::search;
    if (model.showsTodos())
        return Content::todos;
    if (model.loadError())
        return Content::failure;
    if (!model.data() || !model.aggregator())
        return Content::loading;
    const OverviewModel::DayView view = model.view();
    const bool hasSummary = view == OverviewModel::DayView::summary && !model.summaries().empty();
    if (model.data()->isEmpty() && !hasSummary)
        return Content::empty;
    switch (view) {
    case OverviewModel::DayView::summary: return Content::summary;
    case OverviewModel::DayView::activity: return Content::activity;
    case OverviewModel::DayView::apps: return Content::apps;
    }
    return Content::summary;
}

std::string OverviewPage::title(const OverviewModel& model)
{
    if (model.isSearching())
        return "Search";
    return model.showsTodos() ? "Todos" : model.day().fullTitle();
}

std::string OverviewPage::subtitle(const OverviewModel& model)
{
    if (const auto& search = model.search()) {
        const auto& range = search->results.query.range;
        return range ? range->text() : "all time";
    }
    return model.showsTodos() ? std::string() : model.day().rangeText();
}

std::string OverviewPage::emptyDescription(const OverviewModel& model)
{
    return "Nothing was tracked on " + model.day().title() + ".";
}

} // namespace quillmere
