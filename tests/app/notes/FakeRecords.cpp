#include "tests/app/notes/FakeRecords.h"

namespace quillmere::test {

void FakeNoteRecords::failIfAsked() const
{
    if (failing)
        throw std::runtime_error("disk I/O error");
}

std::optional<WrittenNote> FakeNoteRecords::get(std::int64_t id)
{
    failIfAsked();
    const auto found = rows.find(id);
    return found == rows.end() ? std::nullopt : std::optional<WrittenNote>(found->second);
}

std::int64_t FakeNoteRecords::insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                                     Instant savedAt)
{
    failIfAsked();
    const std::int64_t id = m_nextId++;
    rows[id] = WrittenNote{id, createdAt, savedAt, 0, title, body};
    ++writes;
    return id;
}

void FakeNoteRecords::update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at)
{
    failIfAsked();
    const auto found = rows.find(id);
    if (found == rows.end())
        return;
    found->second.title = title;
    found->second.body = body;
    found->second.updatedAt = at;
    ++writes;
}

void FakeNoteRecords::remove(std::int64_t id)
{
    failIfAsked();
    if (rows.erase(id))
        ++writes;
}

void FakeMeetingRecords::failIfAsked() const
{
    if (failing)
        throw std::runtime_error("disk I/O error");
}

std::optional<Meeting> FakeMeetingRecords::get(std::int64_t id)
{
    failIfAsked();
    const auto found = rows.find(id);
    return found == rows.end() ? std::nullopt : std::optional<Meeting>(found->second);
}

void FakeMeetingRecords::update(std::int64_t id, const std::string& title, const std::string& notes)
{
    failIfAsked();
    const auto found = rows.find(id);
    if (found == rows.end())
        return;
    found->second.title = title;
    found->second.notes = notes;
    ++writes;
}

bool FakeMeetingRecords::updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent)
{
    failIfAsked();
    const auto found = rows.find(id);
    if (found == rows.end() || found->second.title != ifCurrent)
        return false;
    found->second.title = to;
    ++writes;
    return true;
}

} // namespace quillmere::test
