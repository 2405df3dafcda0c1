#pragma once

#include "app/search/ClickableRow.h"
#include "core/search/Contact.h"

namespace quillmere {

class OverviewModel;

// One chat or call with a person: day, time span, channel, what it was about and how long it took.
// A click opens it in its day.
class ContactRow final : public ClickableRow {
    Q_OBJECT

public:
    ContactRow(OverviewModel& model, const Contact& contact, QWidget* parent);
};

} // namespace quillmere
