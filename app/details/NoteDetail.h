#pragma once

#include "app/details/ConfirmedDelete.h"
#include "app/details/DetailPane.h"

#include <cstdint>

namespace quillmere {

class OverviewModel;

// One written note: title, times, its meeting, its Markdown text, the note window and a confirmed
// delete. The confirmation belongs to this note only; a refused delete is said here and the note stays.
class NoteDetail final : public DetailPane {
    Q_OBJECT

public:
    NoteDetail(OverviewModel& model, std::int64_t noteId, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::int64_t m_id;
    ConfirmedDelete m_delete;
};

} // namespace quillmere
