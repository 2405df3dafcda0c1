#include "tests/support/SummaryFixtureDay.h"

#include "core/base/TimeZone.h"
#include "core/base/Uuid.h"
#include "core/day/DayQuery.h"
#include "core/storage/Sql.h"
#include "tests/support/TestClock.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere::test::SummaryFixtureDay {

namespace {

constexpr int offset = 3600;
// 2025-03-12 00:00 at one hour east of UTC.
constexpr double localMidnight = 1741737600.0 - offset;

using Text = std::optional<std::string>;
constexpr std::nullopt_t none = std::nullopt;

struct Window {
    std::string bundleId;
    std::string appName;
    Text title;
    Text url;
};

const Window editor{"org.gnome.TextEditor", "Text Editor", "plan.md", none};
const Window terminal{"org.gnome.Terminal", "Terminal", none, none};
const Window code{"code", "Code", "main.cpp", none};
const Window bank{"org.example.Bank", "Bank", "Accounts", none};
const Window calculator{"org.gnome.Calculator", "Calculator", none, none};
const Window chrome{"com.google.Chrome", "Google Chrome", "Release notes", "https://news.example/release"};
const Window teams{"com.microsoft.teams2", "Microsoft Teams", "Standup | Microsoft Teams", none};

void span(SQLite::Database& db, Instant start, Instant end, const Window& window, const char* endReason)
{
    SQLite::Statement insert(db, "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, bundle_id, "
                                 "app_name, window_title, url, end_reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sql::bind(insert, 1, start);
    sql::bind(insert, 2, end);
    sql::bind(insert, 3, end);
    insert.bind(4, offset);
    insert.bind(5, window.bundleId);
    insert.bind(6, window.appName);
    sql::bind(insert, 7, window.title);
    sql::bind(insert, 8, window.url);
    insert.bind(9, endReason);
    insert.exec();
}

void screenshot(SQLite::Database& db, Instant takenAt, const char* kind, const char* status, const Window& window,
                const Text& analysis, const Text& note)
{
    SQLite::Statement insert(db, "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, "
                                 "bundle_id, app_name, window_title, url, status, kind, note, scope) "
                                 "VALUES (?, ?, 1, ?, 8, 8, ?, ?, ?, ?, ?, ?, ?, 'window')");
    sql::bind(insert, 1, takenAt);
    insert.bind(2, offset);
    insert.bind(3, "shots/2025-03-12/" + SummaryFixtureDay::day().string(takenAt, "HH-mm-ss") + ".jpg");
    insert.bind(4, window.bundleId);
    insert.bind(5, window.appName);
    sql::bind(insert, 6, window.title);
    sql::bind(insert, 7, window.url);
    insert.bind(8, status);
    insert.bind(9, kind);
    sql::bind(insert, 10, note);
    insert.exec();
    if (!analysis)
        return;
    SQLite::Statement describe(db, "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, "
                                   "duration_ms) VALUES (?, ?, 'm', 'p', ?, 1)");
    describe.bind(1, db.getLastInsertRowid());
    sql::bind(describe, 2, takenAt + Seconds(20));
    describe.bind(3, *analysis);
    describe.exec();
}

void meeting(SQLite::Database& db, Instant start, Instant end, const std::string& title, const std::string& notes)
{
    SQLite::Statement insert(db, "INSERT INTO meetings (started_at, ended_at, last_seen_at, tz_offset, title, notes) "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
    sql::bind(insert, 1, start);
    sql::bind(insert, 2, end);
    sql::bind(insert, 3, end);
    insert.bind(4, offset);
    insert.bind(5, title);
    insert.bind(6, notes);
    insert.exec();
}

void note(SQLite::Database& db, Instant createdAt, const std::string& title, const std::string& body)
{
    SQLite::Statement insert(db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) "
                                 "VALUES (?, ?, ?, ?, ?)");
    sql::bind(insert, 1, createdAt);
    sql::bind(insert, 2, createdAt);
    insert.bind(3, offset);
    insert.bind(4, title);
    insert.bind(5, body);
    insert.exec();
}

void clip(SQLite::Database& db, Instant first, Instant last, const std::string& url, const std::string& title,
          const std::string& content)
{
    SQLite::Statement insert(db, "INSERT INTO web_clips (first_clipped_at, clipped_at, tz_offset, bundle_id, url, "
                                 "page_url, title, content) VALUES (?, ?, ?, 'com.google.Chrome', ?, ?, ?, ?)");
    sql::bind(insert, 1, first);
    sql::bind(insert, 2, last);
    insert.bind(3, offset);
    insert.bind(4, url);
    insert.bind(5, url);
    insert.bind(6, title);
    insert.bind(7, content);
    insert.exec();
}

} // namespace

DayRange day()
{
    return DayRange(DayRange::Date{2025, 3, 12}, 240, TimeZone::fixed(offset));
}

Instant at(int hours, int minutes, int seconds)
{
    return instantFromEpochSeconds(localMidnight + hours * 3600.0 + minutes * 60.0 + seconds);
}

PrivateRules rules()
{
    return PrivateRules({PrivateRule(Uuid::random(), bank.bundleId, std::nullopt, std::nullopt, std::nullopt)});
}

LogBuilder::Digests meetingDigests()
{
    return {{1, "Agreed to ship the cache.\nOwner: Ana.\n"}};
}

LogBuilder::Digests pageDigests()
{
    return {{1, "What changed in 2.0.\n\n- faster sync"}};
}

void write(AppDatabase& db)
{
    db.write([](SQLite::Database& connection) {
        span(connection, at(8, 0), at(8, 40), editor, "idle");
        span(connection, at(8, 55), at(9, 20), terminal, "lock");
        span(connection, at(9, 50), at(10, 40), code, "switch");
        span(connection, at(10, 40), at(10, 40, 20), terminal, "switch");
        span(connection, at(10, 40, 20), at(10, 55), code, "sleep");
        span(connection, at(12, 0), at(12, 30), bank, "switch");
        span(connection, at(12, 30), at(13, 0), editor, "pause");
        span(connection, at(13, 30), at(13, 31, 30), calculator, "switch");
        span(connection, at(13, 31, 30), at(14, 0), editor, "quit");
        span(connection, at(15, 0), at(15, 20), chrome, "switch");
        span(connection, at(16, 0), at(16, 30), teams, "switch");
        span(connection, at(16, 30), at(17, 15), editor, "idle");

        meeting(connection, at(10, 0), at(10, 30), "Design review", "Talked about the cache.");
        meeting(connection, at(16, 0), at(16, 30), "Standup", "Nothing blocking.\n");

        screenshot(connection, at(8, 10), "periodic", "done", editor, "Editing the plan\nfor March", none);
        screenshot(connection, at(10, 15), "marked", "done", teams, "Whiteboard sketch", "cache design");
        screenshot(connection, at(10, 20), "periodic", "done", code, "Slides of the review", none);
        screenshot(connection, at(12, 10), "periodic", "done", bank, "Account balance", none);
        screenshot(connection, at(12, 40), "periodic", "pending", editor, none, none);
        screenshot(connection, at(13, 40), "periodic", "skipped", editor, none, none);
        screenshot(connection, at(15, 5), "marked", "failed", chrome, none, "Check the release date");
        screenshot(connection, at(17, 30), "marked", "awaiting_note", editor, none, none);

        note(connection, at(10, 35), "Follow-up", "Ask Ana about tests");
        note(connection, at(16, 10), "Standup notes", "- [ ] write tests\n");
        note(connection, at(17, 0), "Groceries", "milk\neggs");

        clip(connection, at(15, 2), at(15, 15), "https://news.example/release", "Release notes",
             "# Release notes\n\nVersion 2.0 syncs faster.");
        clip(connection, at(17, 10), at(17, 10), "https://food.example/pie", "  Recipes  ", "Pie.");
    });
}

DayData load()
{
    const auto db = AppDatabase::inMemory();
    write(*db);
    const TestClock clock(at(23, 0));
    return DayQuery(db, clock).load(InstantRange{day().start(), day().end()}, Seconds(300));
}

} // namespace quillmere::test::SummaryFixtureDay
