#include "app/details/ContactDetail.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/Facts.h"
#include "app/overview/ClockTime.h"
#include "app/overview/OverviewModel.h"
#include "core/day/FormatDuration.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

ContactDetail::ContactDetail(OverviewModel& model, Contact contact, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_contact(std::move(contact))
{
    refresh();
}

void ContactDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    const bool call = m_contact.channel == Contact::Channel::call;
    const TimeZone own = TimeZone::fixed(static_cast<int>(m_contact.tzOffset));
    column.addWidget(label(m_contact.person, Font::title3, Tone::primary, Weight::bold));
    QLabel* when = label(m_model.day().shortTitle() + " \u00b7 " + formatClockTime(m_contact.start, own) + "\u2013" +
                             formatClockTime(m_contact.end, own) + " \u00b7 " +
                             formatDuration(m_contact.end - m_contact.start),
                         Font::body, Tone::secondary);
    when->setObjectName("when");
    column.addWidget(when);
    std::vector<Facts::Row> rows{{"Channel", call ? "Call" : "Chat"}, {"With", m_contact.person}};
    if (m_contact.meetingTitle)
        rows.emplace_back("Meeting", *m_contact.meetingTitle);
    if (m_contact.spanIds.size() >= 2)
        rows.emplace_back("Spans", std::to_string(m_contact.spanIds.size()) + " merged");
    column.addWidget(new Facts(rows));

    if (!m_model.data())
        return;
    const std::vector<DayScreenshot> screens =
        DetailTexts::contactScreens(m_contact, m_model.data()->screenshots, m_model.privateRules());
    if (screens.empty())
        return;
    column.addWidget(label(QString(call ? "Screens in this call" : "Screens in this chat"), Font::headline));
    for (const DayScreenshot& shot : screens) {
        auto* row = new QVBoxLayout;
        row->setSpacing(2);
        QLabel* time = label(formatClockTime(shot.takenAt, m_model.calendar()), Font::caption, Tone::secondary);
        time->setFont(DetailStyle::font(Font::caption));
        row->addWidget(time);
        row->addWidget(analysisText(shot, true));
        column.addLayout(row);
    }
}

} // namespace quillmere
