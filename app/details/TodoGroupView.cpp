#include "app/details/TodoGroupView.h"

#include "app/details/DetailDates.h"
#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// One todo: the whole row, text included, ticks it.
class TodoRow final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

} // namespace

TodoGroupView::TodoGroupView(OverviewModel& model, const TodoGroup& group, const std::vector<Todo>& todos,
                             QWidget* parent)
    : QWidget(parent)
{
    using namespace DetailStyle;
    setObjectName("todoGroup");
    const bool meeting = group.source.kind == TodoSource::Kind::meeting;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbolImage(meeting ? "video" : "doc.text", Font::caption, Tone::secondary));
    QPushButton* title = button(QString::fromStdU16String(DetailTexts::todoGroupTitle(group)), ButtonLook::link);
    title->setFont(DetailStyle::font(Font::body, Weight::semibold));
    title->setObjectName("groupTitle");
    title->setToolTip(meeting ? "Open the meeting's notes" : "Open the note");
    connect(title, &QPushButton::clicked, &model, [&model, source = group.source] {
        if (source.kind == TodoSource::Kind::meeting)
            model.openMeetingNotes(source.id);
        else
            model.openNote(source.id);
    });
    header->addWidget(title);
    QLabel* when = label(std::string(meeting ? "Meeting" : "Note") + " \u00b7 " +
                             DetailDates::todoGroupTime(group.time, model.now(), model.calendar()),
                         Font::callout, Tone::secondary);
    when->setWordWrap(false);
    when->setObjectName("groupTime");
    header->addWidget(when);
    header->addStretch(1);
    column->addLayout(header);

    for (const Todo& todo : todos) {
        auto* box = new TodoRow(QString::fromStdU16String(todo.text));
        box->setObjectName("todo");
        box->setChecked(todo.done);
        QFont text = box->font();
        text.setStrikeOut(todo.done);
        box->setFont(text);
        if (todo.done)
            box->setStyleSheet("color: " + color(Tone::secondary).name(QColor::HexArgb) + ";");
        QColor fill = color(Tone::secondary);
        fill.setAlphaF(0.08f);
        box->setStyleSheet(box->styleSheet() + "QCheckBox { background: " + fill.name(QColor::HexArgb) +
                           "; border-radius: 7px; padding: 7px 10px; }");
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(box, &QCheckBox::clicked, box,
                [&model, todo, source = group.source, time = group.time, title = group.title] {
            // The box shows the tick at once; the list reloaded meanwhile shows it too until it landed.
            if (OverviewHost* host = model.host())
                host->toggleTodo(todo, source, time, title);
        });
        column->addWidget(box);
    }
}

} // namespace quillmere
