#include "core/storage/AppDatabase.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceNoteConversion.h"
#include "core/voice/VoiceNoteStore.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace quillmere {
namespace {

struct StoredNote {
    std::int64_t createdAt;
    std::int64_t updatedAt;
    int tzOffset;
    std::string title;
    std::string body;
    bool operator==(const StoredNote&) const = default;
};

// A database with one voice note in each state, their audio files under the data folder's voice folder.
class VoiceNoteConversionTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        m_db = AppDatabase::inMemory();
    }

    std::int64_t add(std::int64_t startedAt, const std::string& state, const std::string& transcript, std::optional<std::string> audio,
                     bool createFile = true)
    {
        if (audio && createFile) {
            std::filesystem::create_directories((sandbox() / *audio).parent_path());
            std::ofstream(sandbox() / *audio) << "audio";
        }
        return m_db->write([&](SQLite::Database& connection) {
            SQLite::Statement insert(connection, "INSERT INTO voice_notes (started_at, ended_at, tz_offset, audio_path, locale, transcript, state) "
                                                 "VALUES (?, ?, 3600, ?, 'de_DE', ?, ?)");
            insert.bind(1, startedAt);
            insert.bind(2, startedAt + 4321);
            if (audio)
                insert.bind(3, *audio);
            insert.bind(4, transcript);
            insert.bind(5, state);
            insert.exec();
            return connection.getLastInsertRowid();
        });
    }

    std::vector<StoredNote> notes()
    {
        return m_db->read([](SQLite::Database& connection) {
            SQLite::Statement query(connection, "SELECT created_at, updated_at, tz_offset, title, body FROM notes ORDER BY id");
            std::vector<StoredNote> notes;
            while (query.executeStep())
                notes.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getInt(),
                                 query.getColumn(3).getString(), query.getColumn(4).getString()});
            return notes;
        });
    }

    std::shared_ptr<AppDatabase> m_db;
};

TEST_F(VoiceNoteConversionTest, convertsEveryFinishedRowAndKeepsTheAudioOfFailedOnes)
{
    add(1000, "done", " Hallo Welt\n", "voice/2026-03-07/090000.m4a");
    add(2000, "done", "  \n", "voice/2026-03-07/090100.m4a");
    add(3000, "failed", "", "voice/2026-03-08/100000.m4a");
    add(4000, "failed", "", std::nullopt);
    add(5000, "mangled", "", "voice/2026-03-08/100500.m4a");
    const auto waiting = add(6000, "transcribing", "", "voice/2026-03-09/110000.m4a");
    VoiceNoteStore store(m_db);
    const auto pending = store.get(waiting);

    EXPECT_EQ(VoiceNoteConversion::convertAll(m_db, sandbox()), 5);

    const std::string kept = "This voice note could not be transcribed. Its audio is kept in the data folder at `";
    EXPECT_EQ(notes(), (std::vector<StoredNote>{
                           {1000, 5321, 3600, "", " Hallo Welt\n"},
                           {3000, 7321, 3600, "Voice note without transcript", kept + "voice/2026-03-08/100000.m4a`."},
                           {4000, 8321, 3600, "Voice note without transcript",
                            "This voice note could not be transcribed, and its audio file no longer exists."},
                           {5000, 9321, 3600, "Voice note without transcript", kept + "voice/2026-03-08/100500.m4a`."},
                       }));
    EXPECT_EQ(store.ids(), std::vector{waiting});
    EXPECT_EQ(store.get(waiting), pending);
    // The transcribed notes' day folder went with their audio; the failed notes' audio stays.
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "voice/2026-03-07"));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "voice/2026-03-08/100000.m4a"));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "voice/2026-03-09/110000.m4a"));
}

TEST_F(VoiceNoteConversionTest, aTranscriptOfUnicodeWhiteSpaceWritesNoNote)
{
    add(1000, "done", "\u00a0\u2028\u3000\u0085", "voice/2026-03-07/090000.m4a");
    EXPECT_EQ(VoiceNoteConversion::convertAll(m_db, sandbox()), 1);
    EXPECT_THAT(notes(), ::testing::IsEmpty());
}

TEST_F(VoiceNoteConversionTest, theVoiceFolderGoesWhenItsLastAudioIsDeleted)
{
    add(1000, "done", "eins", "voice/2026-03-07/090000.m4a");
    add(2000, "done", "zwei", "voice/2026-03-07/090100.m4a");
    EXPECT_EQ(VoiceNoteConversion::convertAll(m_db, sandbox()), 2);
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "voice"));
    EXPECT_TRUE(std::filesystem::exists(sandbox()));
}

// The audio path comes from the database: a file outside the voice folder is never deleted.
TEST_F(VoiceNoteConversionTest, neverDeletesAudioOutsideTheVoiceFolder)
{
    std::ofstream(sandbox() / "quillmere.txt") << "keep";
    add(1000, "done", "eins", "../outside.m4a", false);
    add(2000, "done", "zwei", "quillmere.txt", false);
    add(3000, "done", "drei", "voice", false);
    std::filesystem::create_directories(sandbox() / "voice");
    EXPECT_EQ(VoiceNoteConversion::convertAll(m_db, sandbox()), 3);
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "quillmere.txt"));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "voice"));
}

TEST_F(VoiceNoteConversionTest, runTranscribesWaitingNotesFirstAndConvertsThem)
{
    add(1000, "transcribing", "", "voice/2026-03-07/090000.m4a");
    add(2000, "transcribing", "", "voice/2026-03-07/090100.m4a", false);
    std::vector<std::string> asked;
    const auto converted = VoiceNoteConversion::run(m_db, sandbox(), [&](const std::filesystem::path& file, const std::string& locale) {
        asked.push_back(file.filename().string() + " " + locale);
        return std::string("gesprochen");
    });
    EXPECT_EQ(converted, 2);
    EXPECT_EQ(asked, std::vector<std::string>{"090000.m4a de_DE"});
    const auto stored = notes();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].body, "gesprochen");
    EXPECT_EQ(stored[1].title, "Voice note without transcript");
    EXPECT_THAT(stored[1].body, ::testing::HasSubstr("`voice/2026-03-07/090100.m4a`"));
}

TEST_F(VoiceNoteConversionTest, aTranscriptionErrorMarksTheNoteFailedWithItsText)
{
    const auto id = add(1000, "transcribing", "", "voice/2026-03-07/090000.m4a");
    VoiceNoteStore store(m_db);
    VoiceNoteTranscription::run(*store.get(id), "fr_FR", store, sandbox(),
                                [](const std::filesystem::path&, const std::string& locale) -> std::string {
                                    throw VoiceError::modelUnavailable(locale);
                                });
    const auto note = store.get(id);
    EXPECT_EQ(note->state, VoiceNoteState::failed);
    EXPECT_EQ(note->error, "No speech model for fr_FR");
}

TEST_F(VoiceNoteConversionTest, anEmptyTableConvertsNothing)
{
    EXPECT_EQ(VoiceNoteConversion::run(m_db, sandbox(), {}), 0);
    EXPECT_TRUE(notes().empty());
}

} // namespace
} // namespace quillmere
