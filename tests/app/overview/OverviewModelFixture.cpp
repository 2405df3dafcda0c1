#include "tests/app/overview/OverviewModelFixture.h"

#include "core/digests/SummaryStore.h"
#include "core/storage/Sql.h"
#include "tests/support/DatabaseQueries.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace quillmere::test {

void OverviewModelFixture::SetUp()
{
    Sandbox::SetUp();
    preferences = std::make_unique<Preferences>(sandbox() / "config", "de.orvanto.Quillmere");
    makeHost(true);
}

void OverviewModelFixture::TearDown()
{
    model.reset();
    host.reset();
    Sandbox::TearDown();
}

void OverviewModelFixture::makeHost(bool withSettings)
{
    model.reset();
    host = std::make_unique<FakeOverviewHost>(clock, calendar(), sandbox() / "data", withSettings);
    SummaryFixtureDay::write(*host->db);
}

void OverviewModelFixture::makeModel(bool connect)
{
    model.reset();
    model = std::make_unique<OverviewModel>(clock, loop, *preferences, calendar(), "en_US");
    if (connect)
        model->setHost(host.get());
}

void OverviewModelFixture::addSpan(Instant start, Instant end, const std::string& bundleId)
{
    host->db->write([&](SQLite::Database& connection) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, bundle_id, "
                                 "app_name, window_title, url, end_reason) VALUES (?, ?, ?, 3600, ?, 'Editor', "
                                 "'draft.md', NULL, 'switch')");
        sql::bind(insert, 1, start);
        sql::bind(insert, 2, end);
        sql::bind(insert, 3, end);
        insert.bind(4, bundleId);
        insert.exec();
    });
}

void OverviewModelFixture::addSummary(const std::string& day, Instant createdAt, const std::string& response)
{
    DaySummary summary;
    summary.day = day;
    summary.createdAt = createdAt;
    summary.coversUntil = createdAt;
    summary.model = "test-model";
    summary.prompt = "Summarise.";
    summary.response = response;
    SummaryStore(host->db).insert(summary);
}

void OverviewModelFixture::hideTable(const std::string& table)
{
    execute(*host->db, "ALTER TABLE " + table + " RENAME TO hidden_" + table);
}

void OverviewModelFixture::restoreTable(const std::string& table)
{
    execute(*host->db, "ALTER TABLE hidden_" + table + " RENAME TO " + table);
}

std::shared_ptr<int> OverviewModelFixture::count(void (OverviewModel::*signal)())
{
    auto counter = std::make_shared<int>(0);
    QObject::connect(model.get(), signal, model.get(), [counter] { ++*counter; });
    return counter;
}

} // namespace quillmere::test
