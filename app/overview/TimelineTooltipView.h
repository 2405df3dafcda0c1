#pragma once

#include "app/overview/TimelineTooltip.h"

#include <QFrame>

#include <vector>

class QLabel;

namespace quillmere {

// The timeline's tooltip: a card 320 pixels wide that shows the lines of the item under the pointer,
// each in its own style (a headline, the default font, captions, times with digits of one width, a
// monospaced notes preview), on the window's background with a hairline edge and a soft shadow.
class TimelineTooltipView final : public QFrame {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 320;

    explicit TimelineTooltipView(QWidget* parent = nullptr);

    void setLines(const std::vector<TimelineTooltip::Line>& lines);
    // The labels now shown, one per line, in order; each is named after its line's style.
    std::vector<QLabel*> lineLabels() const;

    static const char* styleName(TimelineTooltip::Style style);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmere
