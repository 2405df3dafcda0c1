#include "app/details/MeetingDetail.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/DigestVersionsHeader.h"
#include "app/details/Facts.h"
#include "app/details/MeetingDigestView.h"
#include "app/overview/DurationText.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

MeetingDetail::MeetingDetail(OverviewModel& model, std::int64_t meetingId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(meetingId)
{
    refresh();
}

void MeetingDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data())
        return;
    const auto& meetings = m_model.data()->meetings;
    const auto found =
        std::find_if(meetings.begin(), meetings.end(), [this](const DayMeeting& meeting) { return meeting.id == m_id; });
    if (found == meetings.end())
        return;
    const DayMeeting& meeting = *found;
    const TimeZone& zone = m_model.calendar();

    column.addWidget(symbolLabel("video", "Meeting", Font::callout, Tone::secondary, Weight::semibold));
    QLabel* title = selectableLabel(qstr(meeting.title), Font::title3, Tone::primary, Weight::bold);
    title->setObjectName("title");
    column.addWidget(title);
    column.addWidget(new Facts({{"Time", DetailTexts::clockRange(meeting.start, meeting.end, meeting.isOpen, zone)},
                                {"Duration", formatDurationLong(meeting.end - meeting.start)}}));

    if (!meeting.isOpen) {
        const auto state = m_model.digestStates().contains(m_id) ? m_model.digestStates().at(m_id) : MeetingDigestState{};
        // Meetings without any digest cost no read.
        const std::vector<MeetingDigest> versions =
            m_model.digests().contains(m_id) ? m_model.meetingDigestVersions(m_id) : std::vector<MeetingDigest>{};
        const auto shown = DetailTexts::shownVersion(versions, m_selectedId);

        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        DigestVersionsHeader::add(*block, versions, shown.version,
                                  DigestGenerateButton::create(m_model, m_id, state, !versions.empty(), true), zone,
                                  [this](std::int64_t id) {
                                      m_selectedId = id;
                                      refresh();
                                  });
        const MeetingDigestState shownState =
            shown.isLatest ? state : MeetingDigestState{MeetingDigestState::Kind::ready, {}};
        block->addWidget(new MeetingDigestView(shownState, shown.version, false));
        column.addLayout(block);
    }

    column.addWidget(divider());
    column.addWidget(label(QString("Notes"), Font::headline));
    if (!QString::fromStdString(meeting.notes).trimmed().isEmpty()) {
        auto* notes = DetailStyle::markdownView();
        notes->setObjectName("notes");
        notes->showMarkdown(qstr(meeting.notes));
        column.addWidget(notes);
    } else {
        column.addWidget(label(QString("No notes"), Font::body, Tone::secondary));
    }
    QPushButton* open = button("Open Meeting Notes", ButtonLook::prominent);
    connect(open, &QPushButton::clicked, this, [this] { m_model.openMeetingNotes(m_id); });
    column.addWidget(open);
}

} // namespace quillmere
