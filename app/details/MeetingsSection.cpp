#include "app/details/MeetingsSection.h"

#include "app/details/ClickableFrame.h"
#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/MeetingDigestView.h"
#include "app/overview/OverviewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

MeetingsSection::MeetingsSection(OverviewModel& model, QWidget* parent)
    : DetailPane(8, parent)
    , m_model(model)
{
    refresh();
}

void MeetingsSection::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data())
        return;
    const std::vector<DayMeeting>& meetings = m_model.data()->meetings;
    column.addWidget(symbolLabel("video", "Meetings", Font::title3, Tone::primary, Weight::bold));
    QFrame* list = card();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (const DayMeeting& meeting : meetings) {
        const std::int64_t id = meeting.id;
        const bool selected = m_model.selection() == OverviewSelection::meeting(id);
        const auto& states = m_model.digestStates();
        const MeetingDigestState state =
            states.contains(id) ? states.at(id)
                                : MeetingDigestState{meeting.isOpen ? MeetingDigestState::Kind::inProgress
                                                                    : MeetingDigestState::Kind::none,
                                                     {}};
        const auto& digests = m_model.digests();
        const std::optional<MeetingDigest> digest = digests.contains(id) ? std::optional(digests.at(id)) : std::nullopt;

        auto* row = new ClickableFrame([this, id] { m_model.setSelection(OverviewSelection::meeting(id)); },
                                       [this, id] { m_model.openMeetingNotes(id); });
        row->setProperty("meetingId", QVariant::fromValue<qint64>(id));
        row->setSelected(selected, 0);
        auto* inner = new QVBoxLayout(row);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        QLabel* title = label(meeting.title, Font::headline);
        title->setWordWrap(false);
        title->setObjectName("meetingTitle");
        top->addWidget(title, 1);
        QPushButton* notes = button("Notes", ButtonLook::link);
        connect(notes, &QPushButton::clicked, this, [this, id] { m_model.openMeetingNotes(id); });
        top->addWidget(notes);
        if (QPushButton* generate = DigestGenerateButton::create(m_model, id, state, digest.has_value(), false))
            top->addWidget(generate);
        inner->addLayout(top);
        QLabel* time = label(DetailTexts::clockRange(meeting.start, meeting.end, meeting.isOpen, m_model.calendar()),
                             Font::subheadline, Tone::secondary);
        time->setObjectName("meetingTime");
        inner->addWidget(time);
        if (!meeting.isOpen) {
            auto* view = new MeetingDigestView(state, digest, true);
            view->setContentsMargins(4, 0, 0, 0);
            inner->addWidget(view);
        }
        rows->addWidget(row);
        if (id != meetings.back().id)
            rows->addWidget(divider());
    }
    column.addWidget(list);
}

} // namespace quillmere
