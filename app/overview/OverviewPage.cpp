#include "app/overview/OverviewPage.h"

#include "app/overview/ClockTime.h"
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
    if (model.showsTodos())
        return {};
    const DayRange& day = model.day();
    return formatClockTime(day.start(), day.calendar()) + " \u2013 " + day.string(day.end(), "EEE d MMM") + " " +
        formatClockTime(day.end(), day.calendar());
}

std::string OverviewPage::unsavedText(const OverviewModel& model)
{
    const auto& error = model.unsavedWrite();
    return error ? "Not saved: " + *error : std::string();
}

std::string OverviewPage::emptyDescription(const OverviewModel& model)
{
    return "Nothing was tracked on " + model.day().title() + ".";
}

} // namespace quillmere
