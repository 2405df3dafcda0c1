#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The day's notes on the summary page, one compact row each: time, title, the meeting it belongs to
// and a preview. A click selects a note, a double click opens it.
class NotesSection final : public DetailPane {
    Q_OBJECT

public:
    explicit NotesSection(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
