#pragma once

#include "app/notes/MeetingRecords.h"
#include "core/tracking/MeetingStore.h"

namespace quillmere {

// The meeting notes windows' rows in the data folder's database.
class MeetingStoreRecords final : public MeetingRecords {
public:
    explicit MeetingStoreRecords(MeetingStore store);

    std::optional<Meeting> get(std::int64_t id) override;
    void update(std::int64_t id, const std::string& title, const std::string& notes) override;
    bool updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent) override;

private:
    MeetingStore m_store;
};

} // namespace quillmere
