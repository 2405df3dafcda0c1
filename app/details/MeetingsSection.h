#pragma once

#include "app/details/DetailPane.h"

namespace quillmere {

class OverviewModel;

// The day's meetings on the summary page, each with its time, the notes link, the digest button and
// its digest drawn with the digest theme. A click selects a meeting, a double click opens its notes.
class MeetingsSection final : public DetailPane {
    Q_OBJECT

public:
    explicit MeetingsSection(OverviewModel& model, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
};

} // namespace quillmere
