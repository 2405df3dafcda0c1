#include "app/shell/UserWrite.h"

#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillmere::test {
namespace {

const Instant created = instantFromEpochSeconds(1'765'029'900);
const InstantRange day{created - Seconds(3600), created + Seconds(20 * 3600)};

const NewScreenshot shot{created, 0, 1, "marked/2025-12-06/1.jpg", 800, 600,
                         ForegroundState{"org.example.Editor", "Editor", "draft.txt", std::nullopt},
                         ScreenshotKind::marked, ScreenshotScope::window};

std::int64_t storedNote(AppDatabase& db, const std::u16string& body)
{
    return NoteStore(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}))
        .insert(created, u"Plan", body, std::nullopt, TimeZone::fixed(0));
}

struct StoreCase {
    std::string name;
    // Sets the database up and returns the record.
    std::function<UserWrite(AppDatabase& db)> make;
    // What the database holds of it, as text.
    std::string query;
    std::vector<Row> expected;
};

class UserWriteTest : public ::testing::TestWithParam<StoreCase> {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
};

// Each record survives the unsaved-notes file, lands where it belongs, and stored again as kept at a quit
// (after it landed) changes nothing more.
TEST_P(UserWriteTest, landsWhereItBelongsOnceEvenWhenStoredAgainAfterTheQuit)
{
    const UserWrite write = GetParam().make(*db);
    const auto read = UserWrite::fromJson(write.toJson());
    ASSERT_TRUE(read.has_value()) << write.toJson().dump();
    EXPECT_EQ(*read, write);
    write.store(db, false);
    EXPECT_EQ(queryRows(*db, GetParam().query), GetParam().expected);
    read->store(db, true);
    EXPECT_EQ(queryRows(*db, GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UserWriteTest,
    ::testing::Values(
        // Another open todo of the same text is left alone by the tick kept at the quit.
        StoreCase{"todoTickInANote",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"- [ ] call Anna\n- [ ] call Anna");
                      return UserWrite{UserWrite::TodoTick{TodoSource::note(id), 0, u"call Anna", false, created}};
                  },
                  "SELECT body FROM notes", {{"- [x] call Anna\n- [ ] call Anna"}}},
        StoreCase{"todoTickInAMeeting",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, created + Seconds(600), "Standup", "- [x] ship it");
                      return UserWrite{UserWrite::TodoTick{TodoSource::meeting(7), 0, u"ship it", true, created}};
                  },
                  "SELECT notes FROM meetings", {{"- [ ] ship it"}}},
        StoreCase{"newTodo",
                  [](AppDatabase&) { return UserWrite{UserWrite::NewTodo{u"Water the plants", day, created}}; },
                  "SELECT title, body FROM notes", {{"Todos", "- [ ] Water the plants"}}},
        StoreCase{"noteDeletion",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"old");
                      return UserWrite{UserWrite::NoteDeletion{id, created}};
                  },
                  "SELECT count(*) FROM notes", {{"0"}}},
        StoreCase{"clipDeletion",
                  [](AppDatabase& db) {
                      insertClip(db, 3, created, created, "https://example.org/a", "A", "text");
                      return UserWrite{UserWrite::ClipDeletion{3, created}};
                  },
                  "SELECT count(*) FROM web_clips", {{"0"}}},
        StoreCase{"markedMoment", [](AppDatabase&) { return UserWrite{UserWrite::MarkedMoment{shot}}; },
                  "SELECT path, status, ifnull(note, 'NULL'), window_title FROM screenshots",
                  {{shot.path, "awaiting_note", "NULL", "draft.txt"}}},
        StoreCase{"momentNoteBeforeItsRowWasKnown",
                  [](AppDatabase& db) {
                      ScreenshotStore(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {})).insert(shot);
                      return UserWrite{UserWrite::MomentNote{std::nullopt, UserWrite::MarkedMoment{shot}, " Found it "}};
                  },
                  "SELECT status, note FROM screenshots", {{"pending", "Found it"}}},
        StoreCase{"meetingEnd",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, std::nullopt, "Standup");
                      return UserWrite{UserWrite::MeetingEnd{7, created + Seconds(900)}};
                  },
                  "SELECT ended_at FROM meetings", {{std::to_string(epochMillis(created + Seconds(900)))}}},
        StoreCase{"meetingTitleOverTheDefaultOnly",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, std::nullopt, "Teams meeting 13:45");
                      return UserWrite{UserWrite::MeetingTitle{7, "Design review", "Teams meeting 13:45"}};
                  },
                  "SELECT title FROM meetings", {{"Design review"}}},
        StoreCase{"meetingNotes",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, created + Seconds(600), "Teams meeting 13:45");
                      return UserWrite{UserWrite::MeetingNotes{7, created, "Design review", "- decided on B"}};
                  },
                  "SELECT title, notes FROM meetings", {{"Design review", "- decided on B"}}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST(UserWriteRecordTest, aDeletionOrMeetingNotesKeptForARowWhoseIdWasTakenSinceChangeNothing)
{
    auto db = AppDatabase::inMemory();
    const auto note = storedNote(*db, u"newer");
    insertMeeting(*db, 7, created + Seconds(60), std::nullopt, "Later meeting");
    UserWrite{UserWrite::NoteDeletion{note, created - Seconds(60)}}.store(db, true);
    UserWrite{UserWrite::MeetingNotes{7, created, "Old title", "old notes"}}.store(db, true);
    EXPECT_EQ(queryRows(*db, "SELECT body FROM notes"), std::vector<Row>{{"newer"}});
    EXPECT_EQ(queryRows(*db, "SELECT title, notes FROM meetings"), (std::vector<Row>{{"Later meeting", ""}}));
}

TEST(UserWriteRecordTest, anEntryOfAnotherKindOrWithAMissingFieldIsNotARecord)
{
    EXPECT_FALSE(UserWrite::fromJson(Json::Value{{"kind", "somethingElse"}}));
    EXPECT_FALSE(UserWrite::fromJson(Json::Value{{"kind", "meetingEnd"}, {"meetingId", 7}}));
    EXPECT_FALSE(UserWrite::fromJson(Json::Value{{"kind", "todoTick"}, {"source", "clip"}, {"sourceId", 1}, {"line", 0},
                                                 {"text", "a"}, {"done", false}, {"at", 0}}));
}

} // namespace
} // namespace quillmere::test
