#include "app/details/SearchTotals.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/Facts.h"
#include "core/search/SearchCounts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

SearchTotals::SearchTotals(const SearchResults& results, QWidget* parent)
    : QWidget(parent)
{
    using namespace DetailStyle;
    using DetailTexts::countLabel;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto intent = results.query.intent;
    if (intent == SearchQuery::Intent::when) {
        QStringList people;
        for (const std::string& person : results.query.people)
            people << qstr(person);
        column->addWidget(label(people.isEmpty() ? QString("Contacts") : people.join(", "), Font::title3, Tone::primary,
                                Weight::bold));
        column->addWidget(label(countLabel(static_cast<std::int64_t>(results.groups.size()), "person", "people") + ", " +
                                    countLabel(results.contactCount(), "contact", "contacts") + ", " +
                                    countLabel(results.hitCount().value_or(0), "mention", "mentions"),
                                Font::body, Tone::secondary));
        return;
    }
    // Results read page by page show their counts once a pass over every match has counted them.
    const auto counted = results.counts();
    if (!counted)
        return;
    const SearchCounts& counts = *counted;
    column->addWidget(label(countLabel(counts.hits, "hit", "hits"), Font::title3, Tone::primary, Weight::bold));
    column->addWidget(label(countLabel(counts.days, "day", "days"), Font::body, Tone::secondary));
    std::vector<Facts::Row> rows;
    for (const auto& [kind, count] : counts.perKind)
        rows.emplace_back(std::string(searchKindLabel(kind)), std::to_string(count));
    column->addWidget(new Facts(rows));
    if (intent == SearchQuery::Intent::what)
        column->addWidget(label(QString("Select a source or click a citation."), Font::caption, Tone::secondary));
}

} // namespace quillmere
