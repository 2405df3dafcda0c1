#include "core/digests/MeetingInput.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const Instant tuesday = instantFromEpochSeconds(1741046400.0); // Tue 4 Mar 2025 00:00 UTC

Instant at(int hours, int minutes, int seconds = 0)
{
    return tuesday + Seconds(hours * 3600.0 + minutes * 60.0 + seconds);
}

class MeetingInputTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    TestClock clock{at(18, 0)};

    std::optional<MeetingInput::Loaded> load(std::int64_t id)
    {
        return MeetingInput::load(id, db, clock, PrivateRules::none, Seconds(300), utc);
    }
};

} // namespace

TEST_F(MeetingInputTest, collectsTheMeetingsTextsAndWhatItOwns)
{
    insertMeeting(*db, 1, at(14, 0), at(14, 45), "  Weekly\treview \nof plans", "  - ship it  \n");
    insertSpan(*db, at(13, 50), at(14, 20), "Editor", "plan.md");
    insertNote(*db, at(14, 50), "Follow-up", "Ask about the budget");
    insertNote(*db, at(14, 56), "Too late", "");

    const auto loaded = load(1);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->input.title, "Weekly review of plans");
    EXPECT_EQ(loaded->input.time, "Tue 4 Mar 2025 14:00-14:45");
    EXPECT_EQ(loaded->input.notes, "- ship it");
    EXPECT_EQ(loaded->input.log, "14:00-14:20  Editor  \"plan.md\"\n14:50  [note] Follow-up\n    Ask about the budget");
}

TEST_F(MeetingInputTest, aMomentInTheGraceTimeBelongsToAMeetingAlreadyRunning)
{
    insertMeeting(*db, 1, at(14, 0), at(14, 30), "A");
    insertMeeting(*db, 2, at(14, 32), at(15, 0), "B");
    insertMarkedMoment(*db, at(14, 35), "Decision taken");

    EXPECT_THAT(load(1)->input.log, Not(HasSubstr("Decision taken")));
    EXPECT_THAT(load(2)->input.log, HasSubstr("Decision taken"));
}

TEST_F(MeetingInputTest, emptyNotesAndAnEmptyLogReadNoneAndAnEmptyTitleStaysEmpty)
{
    insertMeeting(*db, 1, at(14, 0), at(14, 45), " \t ", " \n ");

    const auto input = load(1)->input;

    EXPECT_EQ(input.title, "");
    EXPECT_EQ(input.notes, "none");
    EXPECT_EQ(input.log, "none");
}

TEST_F(MeetingInputTest, aMeetingAcrossMidnightNamesTheDayAgainAfterTheHyphen)
{
    EXPECT_EQ(MeetingInput::timeText(at(23, 30), at(24, 15), utc), "Tue 4 Mar 2025 23:30-Wed 5 Mar 00:15");
    EXPECT_EQ(MeetingInput::timeText(at(14, 0), at(14, 45), TimeZone::fixed(3600)), "Tue 4 Mar 2025 15:00-15:45");
}

TEST_F(MeetingInputTest, aMeetingOfNoLengthLoadsFromItsRow)
{
    insertMeeting(*db, 1, at(14, 0), at(14, 0), "Blip");

    const auto loaded = load(1);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->meeting.start, at(14, 0));
    EXPECT_EQ(loaded->meeting.end, at(14, 0));
    EXPECT_FALSE(loaded->meeting.isOpen);
    EXPECT_EQ(loaded->input.log, "none");
}

TEST_F(MeetingInputTest, anOpenMeetingEndsNowAndAMissingOneIsNone)
{
    insertMeeting(*db, 1, at(17, 0), std::nullopt, "Running");

    const auto loaded = load(1);

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->meeting.isOpen);
    EXPECT_EQ(loaded->meeting.end, clock.now());
    EXPECT_EQ(load(2), std::nullopt);
}

TEST_F(MeetingInputTest, aChangedTitleNoteOrLogChangesTheFingerprint)
{
    insertMeeting(*db, 1, at(14, 0), at(14, 45), "Review", "notes");
    const std::string before = load(1)->input.fingerprint();
    EXPECT_EQ(load(1)->input.fingerprint(), before) << "the same texts give the same fingerprint";
    ASSERT_EQ(before.size(), 64u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"title", [&] { MeetingStore(db).update(1, "Review 2", "notes"); }},
        {"meeting notes", [&] { MeetingStore(db).update(1, "Review 2", "more notes"); }},
        {"a note written during it", [&] { insertNote(*db, at(14, 10), "Idea", ""); }},
        {"a span in the log", [&] { insertSpan(*db, at(14, 0), at(14, 5), "Terminal", "build"); }},
    };
    std::string previous = before;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const std::string now = load(1)->input.fingerprint();
        EXPECT_NE(now, previous);
        previous = now;
    }
}

TEST_F(MeetingInputTest, valuesNameThePlaceholdersWithTheirLabels)
{
    const MeetingInput input{"T", "14:00", "N", "L"};

    EXPECT_EQ(input.values(), (std::vector<PromptTemplate::Value>{
                                  {"title", "Meeting", "T"}, {"time", "Time", "14:00"}, {"notes", "My notes", "N"},
                                  {"log", "Meeting log", "L"}}));
}
