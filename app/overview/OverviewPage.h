#pragma once

#include <string>

namespace quillmere {

class OverviewModel;

// What the overview window's detail column shows, and the window's title and subtitle, as the model
// stands.
class OverviewPage {
public:
    enum class Content {
        search,   // the results of the shown search
        todos,    // the todo list
        failure,  // "Could not load the day"
        empty,    // "No activity recorded"
        summary,  // the pages of the day
        activity,
        apps,
        loading, // nothing loaded yet
    };

    // The first that applies: a shown search, the todo list, a failed load (over any older records), the chosen page
    // of a day with records (or the summary page of a day with only a summary), the empty day, loading.
    static Content content(const OverviewModel& model);
    // "Search" while a search is shown, the todo list's "Todos", else the shown day's full title.
    static std::string title(const OverviewModel& model);
    // The searched range ("all time" without one), empty for the todo list, else the shown day's start
    // and end.
    static std::string subtitle(const OverviewModel& model);
    // "Not saved: " and the error while one of the person's writes fails to land; empty otherwise.
    static std::string unsavedText(const OverviewModel& model);
    // "Nothing was tracked on Wed 12 Mar 2025."
    static std::string emptyDescription(const OverviewModel& model);
};

} // namespace quillmere
