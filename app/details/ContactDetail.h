#pragma once

#include "app/details/DetailPane.h"
#include "core/search/Contact.h"

namespace quillmere {

class OverviewModel;

// One chat or call found by a people search: who, when and how long in the contact's own time zone,
// its channel and meeting, and the described screenshots taken during it.
class ContactDetail final : public DetailPane {
    Q_OBJECT

public:
    ContactDetail(OverviewModel& model, Contact contact, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    Contact m_contact;
};

} // namespace quillmere
