#include "app/details/NoteDetail.h"

#include "app/details/ConfirmStrip.h"
#include "app/details/DetailDates.h"
#include "app/details/DetailStyle.h"
#include "app/details/Facts.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"
#include "core/base/AppClock.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

NoteDetail::NoteDetail(OverviewModel& model, std::int64_t noteId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(noteId)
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
    QPushButton* remove = button("Delete Note", ButtonLook::destructive);
    connect(remove, &QPushButton::clicked, this, [this] {
        m_confirmDelete = true;
        refresh();
    });
    column.addWidget(remove);
    if (m_confirmDelete) {
        QPointer<NoteDetail> self(this);
        column.addWidget(new ConfirmStrip(
            "Delete this note?", "The note is removed and its window closes. This cannot be undone.", "Delete",
            [self] {
                if (!self)
                    return;
                const bool deleted = self->m_model.deleteNote(self->m_id);
                if (self && !deleted) {
                    self->m_deleteFailed = true;
                    self->refresh();
                }
            },
            [this] {
                m_confirmDelete = false;
                m_deleteFailed = false;
                refresh();
            }));
    }
    if (m_deleteFailed) {
        QLabel* failure = symbolLabel("exclamationmark.triangle.fill",
                                      "The note could not be deleted. It is kept as it was.", Font::callout, Tone::red);
        failure->setObjectName("deleteFailed");
        column.addWidget(failure);
    }
}

} // namespace quillmere
