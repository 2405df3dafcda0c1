#include "tests/app/search/OverviewWindowParts.h"

#include "app/details/OverviewInspector.h"
#include "app/details/SummaryView.h"
#include "app/details/TodosView.h"
#include "app/search/SearchField.h"
#include "app/search/SearchResultsView.h"

namespace quillmere::test {

OverviewWindow::Parts overviewWindowParts(OverviewModel& model, OverviewHost& host)
{
    OverviewWindow::Parts parts;
    parts.inspector = [&model](QWidget* parent) { return new OverviewInspector(model, parent); };
    parts.summary = [&model, &host](QWidget* parent) { return new SummaryView(model, host, parent); };
    parts.todos = [&model](QWidget* parent) { return new TodosView(model, parent); };
    parts.searchField = [&model](QWidget* parent) { return new SearchField(model, parent); };
    parts.searchResults = [&model](QWidget* parent) { return new SearchResultsView(model, parent); };
    return parts;
}

} // namespace quillmere::test
