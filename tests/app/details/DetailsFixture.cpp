#include "tests/app/details/DetailsFixture.h"

#include "core/digests/MeetingDigestStore.h"
#include "core/digests/PageDigestStore.h"
#include "tests/support/DatabaseQueries.h"

#include <QApplication>

namespace quillmere::test {

void DetailsFixture::SetUp()
{
    OverviewModelFixture::SetUp();
    service = std::make_unique<MeetingDigestService>(
        host->db, llm, clock, calendar(), [] { return MeetingDigestService::Job{}; },
        [](std::int64_t, const std::optional<DigestActivity>&) {}, std::nullopt);
    host->meetingDigests = service.get();
    makeModel();
    model->select(fixtureDay());
}

void DetailsFixture::TearDown()
{
    // Parts a view threw away are deleted on the next turn of the loop; they go while their host lives.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model.reset();
    service.reset();
    OverviewModelFixture::TearDown();
}

std::string DetailsFixture::currentFingerprint(std::int64_t meetingId)
{
    const auto inspection = service->inspect(meetingId, PrivateRules::none, Seconds(300));
    return inspection ? inspection->input.fingerprint() : std::string();
}

std::int64_t DetailsFixture::storeMeetingDigest(std::int64_t meetingId, Instant createdAt, const std::string& response,
                                                bool current, const std::string& modelName)
{
    MeetingDigest digest;
    digest.meetingId = meetingId;
    digest.createdAt = createdAt;
    digest.model = modelName;
    digest.prompt = "Digest.";
    digest.response = response;
    digest.fingerprint = current ? currentFingerprint(meetingId) : "an older input";
    return MeetingDigestStore(host->db).insert(digest);
}

std::int64_t DetailsFixture::storePageDigest(std::int64_t clipId, Instant createdAt, const std::string& response,
                                             const std::string& modelName)
{
    PageDigest digest;
    digest.clipId = clipId;
    digest.createdAt = createdAt;
    digest.model = modelName;
    digest.prompt = "Digest.";
    digest.response = response;
    digest.fingerprint = "page";
    const std::int64_t id = PageDigestStore(host->db).insert(digest);
    digest.id = id;
    host->pageDigestEntries[clipId] = {PageDigestState{PageDigestState::Kind::ready, {}}, digest};
    return id;
}

void DetailsFixture::refuseWrites(const std::string& table)
{
    execute(*host->db, "CREATE TRIGGER refuse_delete_" + table + " BEFORE DELETE ON " + table +
                           " BEGIN SELECT RAISE(ABORT, 'disk refused the write'); END");
}

} // namespace quillmere::test
