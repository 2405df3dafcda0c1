#include "app/details/OverviewInspector.h"

#include "app/details/AppDetail.h"
#include "app/details/ClipDetail.h"
#include "app/details/ContactDetail.h"
#include "app/details/DayTotals.h"
#include "app/details/DetailStyle.h"
#include "app/details/MeetingDetail.h"
#include "app/details/NoteDetail.h"
#include "app/details/ScreenshotDetail.h"
#include "app/details/SearchTotals.h"
#include "app/details/SpanDetail.h"
#include "app/details/SummaryDetail.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/ScrollKeeper.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmere {

OverviewInspector::OverviewInspector(OverviewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_scroll(new QScrollArea(this))
    , m_column(nullptr)
    , m_queuedRefresh(*this, [this] { refreshDetailNow(); })
{
    setObjectName("overviewInspector");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    connect(&model, &OverviewModel::selectionChanged, this, &OverviewInspector::rebuild);
    connect(&model, &OverviewModel::dayChanged, this, &OverviewInspector::refreshDetail);
    connect(&model, &OverviewModel::searchChanged, this, &OverviewInspector::searchChanged);
    connect(&model, &OverviewModel::switchingDayChanged, this, [this] {
        if (m_shownSearching != m_model.isSearching())
            rebuild();
    });
    for (auto signal : {&OverviewModel::dataChanged, &OverviewModel::aggregatorChanged, &OverviewModel::clipsChanged,
                        &OverviewModel::digestsChanged, &OverviewModel::digestStatesChanged,
                        &OverviewModel::pageDigestsChanged, &OverviewModel::pageDigestStatesChanged,
                        &OverviewModel::summariesChanged})
        connect(&model, signal, this, &OverviewInspector::refreshDetail);
    rebuild();
}

void OverviewInspector::refreshDetail()
{
    if (!parentWidget()) {
        refreshDetailNow();
        return;
    }
    // A day switch brings the day, its data, its digests and its summaries one after another.
    m_queuedRefresh.request();
}

void OverviewInspector::refreshDetailNow()
{
    m_queuedRefresh.cancel();
    const bool loaded = m_model.data() && m_model.aggregator();
    // A day that comes or goes changes what the column holds, not just what its detail shows.
    if (loaded != m_shownLoaded) {
        rebuild();
        return;
    }
    if (m_detail) {
        // The column stays where the user was: a digest asked for stays in view as its state changes.
        const ScrollKeeper keeper(*m_scroll);
        m_detail->refresh();
    }
}

void OverviewInspector::searchChanged()
{
    // A search's texts and answer arrive often: only a change of what the column holds rebuilds it,
    // so a selected hit's detail keeps its own state.
    const auto& search = m_model.search();
    const bool showsTotals = search && !m_model.selection();
    if (m_model.isSearching() != m_shownSearching || (showsTotals && search->results != m_shownResults))
        rebuild();
}

void OverviewInspector::rebuild()
{
    // Leaving a search for a day whose records are being read: what the column shows stays until they
    // arrive, as the window's results do.
    if (m_shownSearching && !m_model.isSearching() && m_model.isSwitchingDay())
        return;
    // What is built now is built from the model as it is: a refresh asked for before is done.
    m_queuedRefresh.cancel();
    DetailStyle::clear(m_column);
    m_detail = nullptr;
    m_searchTotals = nullptr;
    m_showInDay = nullptr;
    m_shownSelection = m_model.selection();
    m_shownLoaded = m_model.data() && m_model.aggregator();
    m_shownSearching = m_model.isSearching();
    m_shownResults.reset();
    if (const auto& search = m_model.search(); search && !m_model.selection()) {
        m_shownResults = search->results;
        m_searchTotals = new SearchTotals(search->results);
        m_column->addWidget(m_searchTotals);
    } else if (m_shownLoaded) {
        const std::optional<OverviewSelection>& selection = m_model.selection();
        DetailPane* detail = nullptr;
        if (!selection) {
            detail = new DayTotals(m_model);
        } else {
            switch (selection->kind) {
            case OverviewSelection::Kind::screenshot:
                detail = new ScreenshotDetail(m_model, selection->id);
                break;
            case OverviewSelection::Kind::span:
                detail = new SpanDetail(m_model, selection->id);
                break;
            case OverviewSelection::Kind::meeting:
                detail = new MeetingDetail(m_model, selection->id);
                break;
            case OverviewSelection::Kind::note:
                detail = new NoteDetail(m_model, selection->id);
                break;
            case OverviewSelection::Kind::clip:
                detail = new ClipDetail(m_model, selection->id);
                break;
            case OverviewSelection::Kind::app:
                detail = new AppDetail(m_model, selection->bundleId);
                break;
            case OverviewSelection::Kind::summary:
                detail = new SummaryDetail(m_model);
                break;
            case OverviewSelection::Kind::contact:
                if (selection->contact)
                    detail = new ContactDetail(m_model, *selection->contact);
                break;
            }
        }
        if (detail) {
            m_detail = detail;
            m_column->addWidget(detail);
        }
        if (m_shownSearching && selection) {
            m_showInDay = new QPushButton("Show in Day");
            m_showInDay->setObjectName("showInDay");
            connect(m_showInDay, &QPushButton::clicked, this, [this] { m_model.showInDay(); });
            m_column->addSpacing(12);
            m_column->addWidget(m_showInDay, 0, Qt::AlignLeft);
        }
    }
    m_column->addStretch(1);
}

} // namespace quillmere
