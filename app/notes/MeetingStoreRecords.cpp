#include "app/notes/MeetingStoreRecords.h"

namespace quillmere {

MeetingStoreRecords::MeetingStoreRecords(MeetingStore store)
    : m_store(std::move(store))
{
}

std::optional<Meeting> MeetingStoreRecords::get(std::int64_t id)
{
    return m_store.get(id);
}

void MeetingStoreRecords::update(std::int64_t id, const std::string& title, const std::string& notes)
{
    m_store.update(id, title, notes);
}

bool MeetingStoreRecords::updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent)
{
    return m_store.updateTitle(id, to, ifCurrent);
}

} // namespace quillmere
