#include "app/search/PersonGroupsView.h"

#include "app/overview/OverviewModel.h"
#include "app/search/CollapsedGroup.h"
#include "app/search/ContactRow.h"
#include "app/search/HitList.h"
#include "app/search/SearchTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quillmere {

PersonGroupsView::PersonGroupsView(OverviewModel& model, const SearchState& state, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("personGroups");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const PersonGroup& group : state.results.groups) {
        auto* heading = new QWidget(this);
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 14, 0, 4);
        row->setSpacing(8);
        auto* person = new QLabel(QString::fromStdString(group.person), heading);
        person->setObjectName("personName");
        person->setTextFormat(Qt::PlainText);
        QFont headline = person->font();
        headline.setWeight(QFont::DemiBold);
        person->setFont(headline);
        row->addWidget(person);
        auto* summary = new QLabel(
            QString::fromStdString(SearchTexts::personSummary(group, model.day(), model.today())), heading);
        summary->setObjectName("personSummary");
        summary->setTextFormat(Qt::PlainText);
        summary->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(summary);
        row->addStretch(1);
        layout->addWidget(heading);
        for (const Contact& contact : group.contacts)
            layout->addWidget(new ContactRow(model, contact, this));
    }
    const SearchQuery& query = state.results.query;
    const int mentions = state.results.hitCount().value_or(0);
    if (query.intent == SearchQuery::Intent::when && !query.people.empty() && mentions > 0) {
        layout->addSpacing(8);
        layout->addWidget(new CollapsedGroup("Mentioned, not talked to", mentions,
                                             state.showMentions,
                                             [model = QPointer<OverviewModel>(&model)] {
                                                 if (model)
                                                     model->toggleMentions();
                                             },
                                             this));
        if (state.showMentions)
            layout->addWidget(
                new HitList(model, state, state.results.shownHits(state.pages), state.results.hasMore(state.pages), this));
    }
}

} // namespace quillmere
