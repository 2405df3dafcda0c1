#include "app/details/ScreenshotDetail.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/Facts.h"
#include "app/overview/ClockTime.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/UrlOpening.h"
#include "core/base/Text.h"

#include <QHBoxLayout>
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

namespace {

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// The note field: Return saves, Shift-Return adds a line, Escape cancels. It grows downwards with its
// lines (wrapped ones included) and scrolls only past a screenful of them.
class NoteField final : public QPlainTextEdit {
public:
    static constexpr int mostLines = 12;

    NoteField(std::function<void()> submit, std::function<void()> cancel)
        : m_submit(std::move(submit))
        , m_cancel(std::move(cancel))
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitToText(); });
        fitToText();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !(event->modifiers() & Qt::ShiftModifier)) {
            m_submit();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_cancel();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        fitToText();
    }

private:
    void fitToText()
    {
        // The plain-text layout measures its document in lines.
        const auto lines = static_cast<int>(document()->documentLayout()->documentSize().height());
        const int shown = std::clamp(lines, 1, mostLines);
        const QMargins margins = contentsMargins();
        const int height = shown * fontMetrics().lineSpacing() + static_cast<int>(2 * document()->documentMargin()) +
                           2 * frameWidth() + margins.top() + margins.bottom();
        if (height != this->height())
            setFixedHeight(height);
    }

    std::function<void()> m_submit;
    std::function<void()> m_cancel;
};

} // namespace

ScreenshotDetail::ScreenshotDetail(OverviewModel& model, std::int64_t screenshotId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(screenshotId)
{
    refresh();
}

void ScreenshotDetail::saveNote()
{
    m_editing = false;
    std::optional<DayScreenshot> shot;
    if (m_model.data()) {
        for (const DayScreenshot& candidate : m_model.data()->screenshots) {
            if (candidate.id == m_id) {
                shot = candidate;
                break;
            }
        }
    }
    if (shot && trimmed(m_text) != trimmed(shot->note ? QString::fromStdString(*shot->note) : QString()))
        m_model.updateScreenshotNote(*shot, m_text.toStdString());
    refresh();
}

void ScreenshotDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data())
        return;
    const DayData& data = *m_model.data();
    const auto found = std::find_if(data.screenshots.begin(), data.screenshots.end(),
                                    [this](const DayScreenshot& shot) { return shot.id == m_id; });
    if (found == data.screenshots.end())
        return;
    const DayScreenshot& shot = *found;
    const TimeZone& zone = m_model.calendar();
    const std::optional<DayMeeting> meeting = DetailTexts::meetingAt(shot.takenAt, data.meetings);

    if (const auto file = screenshotFile(shot, m_model.dataDirectory())) {
        auto* open = new QPushButton;
        open->setObjectName("openScreenshot");
        open->setFlat(true);
        open->setToolTip("Open screenshot");
        open->setCursor(Qt::PointingHandCursor);
        // The picture decides the button's height, which for a push button is that of a line of text.
        QSizePolicy fitsThePicture(QSizePolicy::Preferred, QSizePolicy::Preferred);
        fitsThePicture.setHeightForWidth(true);
        open->setSizePolicy(fitsThePicture);
        auto* inner = new QVBoxLayout(open);
        inner->setContentsMargins(0, 0, 0, 0);
        QWidget* picture = thumbnail(*file, 900, 0, false, 8);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(picture);
        connect(open, &QPushButton::clicked, this, [path = *file] { openImageFile(path); });
        column.addWidget(open);
    }

    const QString time = qstr(formatClockTime(shot.takenAt, zone));
    QLabel* heading = shot.isMarked()
                          ? symbolLabel("star.fill", "Marked Moment \u00b7 " + time, Font::callout, Tone::orange,
                                        Weight::semibold)
                          : symbolLabel("camera", "Screenshot \u00b7 " + time, Font::callout, Tone::secondary,
                                        Weight::semibold);
    heading->setObjectName("heading");
    column.addWidget(heading);

    if (m_editing) {
        auto* field = new NoteField([this] { saveNote(); },
                                    [this] {
                                        m_editing = false;
                                        refresh();
                                    });
        field->setObjectName("noteField");
        field->setPlaceholderText("Note");
        field->setPlainText(m_text);
        field->moveCursor(QTextCursor::End);
        connect(field, &QPlainTextEdit::textChanged, this, [this, field] { m_text = field->toPlainText(); });
        column.addWidget(field);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        QPushButton* save = button("Save", ButtonLook::prominent);
        connect(save, &QPushButton::clicked, this, [this] { saveNote(); });
        QPushButton* cancel = button("Cancel");
        connect(cancel, &QPushButton::clicked, this, [this] {
            m_editing = false;
            refresh();
        });
        buttons->addWidget(save);
        buttons->addWidget(cancel);
        buttons->addStretch();
        column.addLayout(buttons);
        field->setFocus();
    } else if (shot.note) {
        QLabel* note = selectableLabel(qstr(*shot.note), Font::title3, Tone::primary, Weight::bold);
        note->setObjectName("note");
        column.addWidget(note);
    }

    column.addWidget(analysisText(shot, true));

    std::vector<Facts::Row> rows;
    if (shot.window) {
        rows.emplace_back("App", shot.window->appName);
        if (shot.window->title && !shot.window->title->empty())
            rows.emplace_back("Window", *shot.window->title);
    }
    if (meeting)
        rows.emplace_back("Meeting", meeting->title + ", " +
                                         DetailTexts::clockRange(meeting->start, meeting->end, meeting->isOpen, zone));
    column.addWidget(new Facts(rows));

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    if (shot.isMarked() && !m_editing) {
        QPushButton* edit = button(shot.note ? "Edit Note" : "Add Note", ButtonLook::prominent);
        edit->setEnabled(shot.status != ScreenshotStatus::awaitingNote);
        connect(edit, &QPushButton::clicked, this, [this, note = shot.note] {
            m_text = note ? QString::fromStdString(*note) : QString();
            m_editing = true;
            refresh();
        });
        actions->addWidget(edit);
    }
    if (meeting) {
        QPushButton* notes = button("Meeting Notes");
        connect(notes, &QPushButton::clicked, this, [this, id = meeting->id] { m_model.openMeetingNotes(id); });
        actions->addWidget(notes);
    }
    actions->addStretch();
    column.addLayout(actions);
}

} // namespace quillmere
