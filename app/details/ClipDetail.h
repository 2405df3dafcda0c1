#pragma once

#include "app/details/ConfirmedDelete.h"
#include "app/details/DetailPane.h"

#include <cstdint>
#include <optional>

namespace quillmere {

class OverviewModel;

// One clipped page of the shown day: what and when, its page digest with every stored version, the
// page text, its own window and a confirmed delete. The picked version and the confirmation belong to
// this clip only; a refused delete is said here and the clip stays.
class ClipDetail final : public DetailPane {
    Q_OBJECT

public:
    ClipDetail(OverviewModel& model, std::int64_t clipId, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::int64_t m_id;
    std::optional<std::int64_t> m_selectedId;
    ConfirmedDelete m_delete;
};

} // namespace quillmere
