#include "app/details/SummaryView.h"

#include "app/details/DetailStyle.h"
#include "app/details/MarkedMomentsSection.h"
#include "app/details/MeetingsSection.h"
#include "app/details/NotesSection.h"
#include "app/details/PagesSection.h"
#include "app/details/SummarySection.h"
#include "app/details/TodosView.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/ScrollKeeper.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

SummaryView::SummaryView(OverviewModel& model, OverviewHost& host, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_host(host)
    , m_column(nullptr)
    , m_queuedBuild(*this,
                    [this] {
                        if (isVisible())
                            build();
                        else
                            m_stale = true;
                    })
{
    setObjectName("summaryView");
    m_column = DetailStyle::scrollingColumn(*this);
    m_scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(20);

    for (auto signal : {&OverviewModel::dayChanged, &OverviewModel::dataChanged, &OverviewModel::summariesChanged,
                        &OverviewModel::selectedSummaryIdChanged, &OverviewModel::selectionChanged,
                        &OverviewModel::digestsChanged, &OverviewModel::digestStatesChanged,
                        &OverviewModel::clipsChanged, &OverviewModel::pageDigestsChanged,
                        &OverviewModel::pageDigestStatesChanged, &OverviewModel::todoListChanged})
        connect(&model, signal, this, &SummaryView::rebuild);
    m_changes = host.observe([this] { rebuild(); });
    rebuild();
}

void SummaryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queued as well: the page often comes into view in the middle of a day switch.
    if (m_stale) {
        m_stale = false;
        rebuild();
    }
}

void SummaryView::rebuild()
{
    if (!parentWidget()) {
        build();
        return;
    }
    // Inside a window the page is built once for all the changes of one turn (a day switch changes the
    // day, its data, its digests and the selection one after another). A page out of sight is built
    // when it comes into view: a day of many pages whose digests are queued one by one was built
    // again for each.
    m_queuedBuild.request();
}

void SummaryView::build()
{
    m_stale = false;
    // The page stays where the user was: a digest asked for stays in view as its state changes.
    const ScrollKeeper keeper(*m_scroll);
    using namespace DetailStyle;
    clear(m_column);

    QFrame* summaryCard = card();
    auto* inner = new QVBoxLayout(summaryCard);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->addWidget(new SummarySection(m_model, m_host));
    m_column->addWidget(summaryCard);

    const DayRange& day = m_model.day();
    const std::vector<TodoGroup> groups = m_model.todoList().groups(InstantRange{day.start(), day.end()});
    if (!groups.empty())
        m_column->addWidget(new DayTodosSection(m_model, groups));
    if (m_model.data()) {
        const auto& shots = m_model.data()->screenshots;
        if (std::any_of(shots.begin(), shots.end(), [](const DayScreenshot& shot) { return shot.isMarked(); }))
            m_column->addWidget(new MarkedMomentsSection(m_model));
    }
    if (!m_model.visibleNotes().empty())
        m_column->addWidget(new NotesSection(m_model));
    if (m_model.data() && !m_model.data()->meetings.empty())
        m_column->addWidget(new MeetingsSection(m_model));
    if (!m_model.clips().empty())
        m_column->addWidget(new PagesSection(m_model));
    m_column->addStretch(1);
}

} // namespace quillmere
