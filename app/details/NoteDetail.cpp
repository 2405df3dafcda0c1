#include "app/details/NoteDetail.h"

#include "app/details/ConfirmedDelete.h"
#include "app/details/DetailDates.h"
#include "app/details/DetailStyle.h"
#include "app/details/Facts.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"
#include "core/base/AppClock.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

NoteDetail::NoteDetail(OverviewModel& model, std::int64_t noteId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(noteId)
    , m_delete(*this,
               {"Delete Note", "Delete this note?",
                "The note is removed and its window closes. This cannot be undone.",
                "The note could not be deleted. It is kept as it was."},
               [this] { return m_model.deleteNote(m_id); })
{
    refresh();
}

void NoteDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data())
        return;
    const auto& notes = m_model.data()->notes;
    const auto found = std::find_if(notes.begin(), notes.end(), [this](const DayNote& note) { return note.id == m_id; });
    if (found == notes.end())
        return;
    const DayNote& note = *found;
    const TimeZone& zone = m_model.calendar();
    const Instant now = m_model.now();

    column.addWidget(symbolLabel("note.text", "Note", Font::callout, Tone::yellow, Weight::semibold));
    const std::string title = note.displayTitle();
    QLabel* heading = selectableLabel(title.empty() ? QString("Untitled") : qstr(title), Font::title3, Tone::primary,
                                      Weight::bold);
    heading->setObjectName("title");
    column.addWidget(heading);
    std::vector<Facts::Row> rows{{"Created", DetailDates::noteDate(note.createdAt, now, zone)},
                                 {"Edited", DetailDates::noteDate(note.updatedAt, now, zone)}};
    if (const std::optional<DayMeeting> meeting = m_model.meeting(note))
        rows.emplace_back("Meeting", meeting->title);
    column.addWidget(new Facts(rows));
    column.addWidget(divider());
    if (!QString::fromStdString(note.body).trimmed().isEmpty()) {
        auto* body = DetailStyle::markdownView();
        body->setObjectName("body");
        body->showMarkdown(qstr(note.body));
        column.addWidget(body);
    } else {
        column.addWidget(label(QString("No text"), Font::body, Tone::secondary));
    }
    QPushButton* open = button("Open Note", ButtonLook::prominent);
    connect(open, &QPushButton::clicked, this, [this] { m_model.openNote(m_id); });
    column.addWidget(open);
    m_delete.addTo(column);
}

} // namespace quillmere
