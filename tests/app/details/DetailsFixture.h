#pragma once

#include "app/overview/OverviewModel.h"
#include "core/digests/MeetingDigestService.h"
#include "tests/app/overview/OverviewModelFixture.h"
#include "tests/support/FakeModelClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quillmere::test {

// The fixture day (12 March 2025, one hour east of UTC, clock at 18:00) with a meeting digest service,
// loaded into a model whose host is the fake application. Its records by id: meetings 1 "Design
// review" 10:00-10:30 and 2 "Standup" 16:00-16:30; notes 1 "Follow-up" 10:35, 2 "Standup notes"
// 16:10 (one open todo), 3 "Groceries" 17:00; clips 1 "Release notes" 15:02 (again at 15:15) and 2
// "  Recipes  " 17:10; marked moments 2 (10:15), 7 (15:05) and 8 (17:30, awaiting its note).
class DetailsFixture : public OverviewModelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a meeting digest; `current` gives it the meeting's present fingerprint.
    std::int64_t storeMeetingDigest(std::int64_t meetingId, Instant createdAt, const std::string& response,
                                    bool current, const std::string& model = "test-model");
    std::int64_t storePageDigest(std::int64_t clipId, Instant createdAt, const std::string& response,
                                 const std::string& model = "test-model");
    // Makes every write of the table fail, as a full or read-only disk would.
    void refuseWrites(const std::string& table);
    std::string currentFingerprint(std::int64_t meetingId);

    std::shared_ptr<FakeModelClient> llm = std::make_shared<FakeModelClient>();
    std::unique_ptr<MeetingDigestService> service;
};

} // namespace quillmere::test
