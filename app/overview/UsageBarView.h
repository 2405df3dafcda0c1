#pragma once

#include "app/overview/UsageBar.h"

#include <QWidget>

namespace quillmere {

// A thin bar of application shares in the timeline's palette, gray for the rest, with round ends.
class UsageBarView final : public QWidget {
public:
    UsageBarView(const std::vector<TimeTotal>& apps, Seconds otherSeconds, double spacing, int height,
                 QWidget* parent = nullptr);

    const UsageBar& bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UsageBar m_bar;
};

} // namespace quillmere
