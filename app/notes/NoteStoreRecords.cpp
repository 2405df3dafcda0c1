#include "app/notes/NoteStoreRecords.h"

#include "core/base/TimeZone.h"

namespace quillmere {

NoteStoreRecords::NoteStoreRecords(NoteStore store)
    : m_store(std::move(store))
{
}

std::optional<WrittenNote> NoteStoreRecords::get(std::int64_t id)
{
    return m_store.get(id);
}

std::int64_t NoteStoreRecords::insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                                      Instant savedAt)
{
    return m_store.insert(createdAt, title, body, savedAt, TimeZone::current());
}

void NoteStoreRecords::update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at)
{
    m_store.update(id, title, body, at);
}

void NoteStoreRecords::remove(std::int64_t id)
{
    m_store.remove(id);
}

} // namespace quillmere
