#pragma once

#include "app/notes/MeetingRecords.h"
#include "app/notes/NoteRecords.h"

#include <map>
#include <stdexcept>

namespace quillmere::test {

// Note rows in memory; while `failing` every operation throws "disk I/O error" and changes nothing.
class FakeNoteRecords final : public NoteRecords {
public:
    std::optional<WrittenNote> get(std::int64_t id) override;
    std::int64_t insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                        Instant savedAt) override;
    void update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at) override;
    void remove(std::int64_t id) override;

    bool failing = false;
    int writes = 0; // operations that changed a row
    std::map<std::int64_t, WrittenNote> rows;

private:
    void failIfAsked() const;
    std::int64_t m_nextId = 1;
};

// Meeting rows in memory; `failing` as above.
class FakeMeetingRecords final : public MeetingRecords {
public:
    std::optional<Meeting> get(std::int64_t id) override;
    void update(std::int64_t id, const std::string& title, const std::string& notes) override;
    bool updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent) override;

    bool failing = false;
    int writes = 0;
    std::map<std::int64_t, Meeting> rows;

private:
    void failIfAsked() const;
};

} // namespace quillmere::test
