#pragma once

#include "app/notes/NoteRecords.h"
#include "core/notes/NoteStore.h"

namespace quillmere {

// The note windows' rows in the data folder's database.
class NoteStoreRecords final : public NoteRecords {
public:
    explicit NoteStoreRecords(NoteStore store);

    std::optional<WrittenNote> get(std::int64_t id) override;
    std::int64_t insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                        Instant savedAt) override;
    void update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at) override;
    void remove(std::int64_t id) override;

private:
    NoteStore m_store;
};

} // namespace quillmere
