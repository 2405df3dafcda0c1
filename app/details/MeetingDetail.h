#pragma once

#include "app/details/DetailPane.h"

#include <cstdint>
#include <optional>

namespace quillmere {

class OverviewModel;

// One meeting of the shown day: title, time and length, its digest with every stored version (the
// picked version belongs to this meeting only), the user's notes and the way to the notes window.
class MeetingDetail final : public DetailPane {
    Q_OBJECT

public:
    MeetingDetail(OverviewModel& model, std::int64_t meetingId, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::int64_t m_id;
    std::optional<std::int64_t> m_selectedId;
};

} // namespace quillmere
