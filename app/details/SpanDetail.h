#pragma once

#include "app/details/DetailPane.h"

#include <cstdint>

namespace quillmere {

class OverviewModel;

// One run of merged focus spans: the app in its timeline colour, the window title, the page (a link
// only for http and https), the time range, the active time and the private-rule controls.
class SpanDetail final : public DetailPane {
    Q_OBJECT

public:
    // `spanId` is the run's first span.
    SpanDetail(OverviewModel& model, std::int64_t spanId, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::int64_t m_id;
};

} // namespace quillmere
