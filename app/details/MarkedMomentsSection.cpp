#include "app/details/MarkedMomentsSection.h"

#include "app/details/ClickableFrame.h"
#include "app/details/DetailStyle.h"
#include "app/overview/ClockTime.h"
#include "app/overview/OverviewModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int columns = 3;

} // namespace

MarkedMomentsSection::MarkedMomentsSection(OverviewModel& model, QWidget* parent)
    : DetailPane(8, parent)
    , m_model(model)
{
    refresh();
}

void MarkedMomentsSection::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    if (!m_model.data())
        return;
    QLabel* heading = tintedSymbolLabel("star.fill", Tone::orange, "Marked Moments", Font::title3, Weight::bold);
    heading->setObjectName("markedMomentsHeading");
    column.addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < columns; ++i)
        grid->setColumnStretch(i, 1);
    int index = 0;
    for (const DayScreenshot& shot : m_model.data()->screenshots) {
        if (!shot.isMarked())
            continue;
        const std::int64_t id = shot.id;
        const bool selected = m_model.selection() == OverviewSelection::screenshot(id);
        auto* card = new ClickableFrame([this, id] { m_model.setSelection(OverviewSelection::screenshot(id)); });
        card->setObjectName("momentCard");
        card->setProperty("screenshotId", QVariant::fromValue<qint64>(id));
        card->setProperty("selected", selected);
        QColor fill = selected ? color(Tone::accent) : palette().color(QPalette::Base);
        if (selected)
            fill.setAlphaF(0.2f);
        const QColor border = selected ? color(Tone::accent) : palette().color(QPalette::Mid);
        card->setStyleSheet("QFrame#momentCard { background: " + fill.name(QColor::HexArgb) + "; border: 1px solid " +
                            border.name() + "; border-radius: 12px; }");
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(10, 10, 10, 10);
        inner->setSpacing(6);
        if (const auto file = screenshotFile(shot, m_model.dataDirectory()))
            inner->addWidget(thumbnail(*file, 480, 100, true, 6));
        else
            inner->addWidget(picturePlaceholder(100));
        std::string caption = formatClockTime(shot.takenAt, m_model.calendar());
        if (shot.window)
            caption += " \u00b7 " + shot.window->appName;
        QLabel* captionLabel = label(caption, Font::callout, Tone::secondary);
        captionLabel->setObjectName("caption");
        inner->addWidget(captionLabel);
        QLabel* note = shot.note ? linesLabel(qstr(*shot.note), 2, Font::body, Tone::primary, Weight::semibold)
                                 : label(QString("No note"), Font::body, Tone::secondary, Weight::semibold);
        note->setObjectName("note");
        inner->addWidget(note);
        inner->addWidget(analysisText(shot, false, Font::callout, 3));
        inner->addStretch(1);
        grid->addWidget(card, index / columns, index % columns, Qt::AlignTop);
        ++index;
    }
    column.addLayout(grid);
}

} // namespace quillmere
