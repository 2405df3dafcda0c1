#include "bench/support/SearchYear.h"

#include "bench/support/TemporaryFolder.h"
#include "core/base/TimeZone.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillmere::bench {

namespace {

constexpr int days = 366; // 2024
constexpr std::size_t vocabularySize = 20'000;
constexpr double workSeconds = 10 * 3600.0;
const Instant yearStart = instantFromEpochSeconds(1704067200); // 2024-01-01 00:00 UTC

struct App {
    const char* bundleId;
    const char* name;
    const char* site; // a browser's site, else nullptr
};

constexpr std::array<App, 12> apps{{
    {"com.google.Chrome", "Google Chrome", "docs.example.com"},
    {"com.google.Chrome", "Google Chrome", "mail.example.com"},
    {"com.brave.Browser", "Brave", "wiki.example.org"},
    {"org.gnome.TextEditor", "Text Editor", nullptr},
    {"org.gnome.Terminal", "Terminal", nullptr},
    {"org.gnome.Nautilus", "Files", nullptr},
    {"code", "Visual Editor", nullptr},
    {"org.libreoffice.LibreOffice.calc", "LibreOffice Calc", nullptr},
    {"org.libreoffice.LibreOffice.writer", "LibreOffice Writer", nullptr},
    {"com.microsoft.teams2", "Microsoft Teams", nullptr},
    {"org.gnome.Evince", "Document Viewer", nullptr},
    {"org.gnome.Calendar", "Calendar", nullptr},
}};

constexpr std::array<const char*, 8> people{"Anna Berg", "Ben Okafor", "Carla Diaz", "David Stein",
                                            "Eva Lind",  "Farid Haddad", "Grace Kim", "Hugo Brandt"};

// Made-up words of two or three syllables, with the real words of the searches at their ranks.
std::vector<std::string> makeVocabulary()
{
    static constexpr std::array<const char*, 40> syllables{
        "ka", "lo", "mi", "ren", "tas", "vor", "bel", "qui", "dan", "os", "pra", "tel", "gun", "fe",
        "shi", "mar", "no", "zu", "ek", "val", "ti", "ro", "sen", "ha", "plo", "dri", "cu", "wen",
        "ab", "ly", "ni", "gor", "pe", "sta", "ju", "mo", "ver", "ix", "la", "tor"};
    std::mt19937 random(7);
    std::set<std::string> taken{"budget", "quarterly", "report", "zanzibar"};
    std::vector<std::string> words;
    while (words.size() < vocabularySize) {
        std::string word;
        const int count = 2 + static_cast<int>(random() % 2);
        for (int i = 0; i < count; ++i)
            word += syllables[random() % syllables.size()];
        if (taken.insert(word).second)
            words.push_back(word);
    }
    words[99] = "budget";
    words[149] = "quarterly";
    words[59] = "report";
    return words;
}

class Writer {
public:
    Writer()
        : m_vocabulary(makeVocabulary())
        , m_random(2024)
    {
        // Zipf's law, exponent 1: the word of rank r has weight 1/r.
        double sum = 0;
        for (std::size_t rank = 1; rank <= m_vocabulary.size(); ++rank) {
            sum += 1.0 / static_cast<double>(rank);
            m_cumulative.push_back(sum);
        }
    }

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    const std::string& word()
    {
        const double at = std::uniform_real_distribution<double>(0, m_cumulative.back())(m_random);
        const auto found = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), at);
        return m_vocabulary[static_cast<std::size_t>(found - m_cumulative.begin())];
    }

    std::string phrase(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + word();
        return text;
    }

    // Sentences of eight to fourteen words, `words` in all.
    std::string prose(int words)
    {
        std::string text;
        while (words > 0) {
            const int sentence = std::min(words, 8 + below(7));
            std::string part = phrase(sentence);
            part[0] = static_cast<char>(part[0] - 'a' + 'A');
            text += (text.empty() ? "" : " ") + part + ".";
            words -= sentence;
        }
        return text;
    }

private:
    std::vector<std::string> m_vocabulary;
    std::vector<double> m_cumulative;
    std::mt19937 m_random;
};

int shareOfDay(int total, int day)
{
    return total / days + (day < total % days ? 1 : 0);
}

struct Window {
    const App* app;
    std::string title;
    std::string url;
};

void bindWindow(SQLite::Statement& statement, int firstIndex, const Window& window)
{
    statement.bind(firstIndex, window.app->bundleId);
    statement.bind(firstIndex + 1, window.app->name);
    statement.bind(firstIndex + 2, window.title);
    if (window.url.empty())
        statement.bind(firstIndex + 3);
    else
        statement.bind(firstIndex + 3, window.url);
}

class DayFiller {
public:
    DayFiller(SQLite::Database& connection, Writer& writer, int day, Instant workStart, int offset)
        : m_connection(connection)
        , m_writer(writer)
        , m_day(day)
        , m_workStart(workStart)
        , m_offset(offset)
    {
        // The windows of the day: a user returns to the same few documents, chats and pages.
        for (int i = 0; i < 40; ++i) {
            const App& app = apps[static_cast<std::size_t>(m_writer.below(static_cast<int>(apps.size())))];
            std::string title = std::string(app.bundleId) == "com.microsoft.teams2"
                ? "Chat | " + std::string(people[static_cast<std::size_t>(m_writer.below(people.size()))])
                    + " | Microsoft Teams"
                : m_writer.phrase(2 + m_writer.below(4)) + " – " + app.name;
            const std::string url = app.site ? "https://" + std::string(app.site) + "/" + std::to_string(day) + "/"
                    + std::to_string(i)
                                             : std::string();
            m_windows.push_back(Window{&app, std::move(title), url});
        }
    }

    void fill(int& rareLeft)
    {
        spans();
        screenshots(rareLeft);
        marked();
        notes();
        voice();
        meetings();
        summary();
        clips();
    }

private:
    Instant at(double seconds) const { return m_workStart + Seconds(seconds); }
    const Window& someWindow()
    {
        return m_windows[static_cast<std::size_t>(m_writer.below(static_cast<int>(m_windows.size())))];
    }

    void spans()
    {
        SQLite::Statement span(m_connection, "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, "
                                             "bundle_id, app_name, window_title, url, end_reason) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'switch')");
        const int count = shareOfDay(SearchYear::spanCount, m_day);
        const double mean = workSeconds / count;
        double start = 0;
        for (int i = 0; i < count; ++i) {
            const double end = start + mean * (0.3 + 1.4 * (m_writer.below(1000) / 1000.0));
            span.bind(1, epochMillis(at(start)));
            span.bind(2, epochMillis(at(end)));
            span.bind(3, epochMillis(at(end)));
            span.bind(4, m_offset);
            bindWindow(span, 5, someWindow());
            span.exec();
            span.reset();
            // Now and then the user is away for a few minutes.
            start = end + (m_writer.below(40) == 0 ? 60.0 * (1 + m_writer.below(8)) : 0.0);
        }
    }

    void screenshots(int& rareLeft)
    {
        SQLite::Statement shot(m_connection,
                               "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, "
                               "bundle_id, app_name, window_title, url, status, kind, scope) "
                               "VALUES (?, ?, 1, 'shots/a.jpg', 1280, 800, ?, ?, ?, ?, 'done', 'periodic', 'window')");
        SQLite::Statement analysis(m_connection,
                                   "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, "
                                   "duration_ms) VALUES (?, ?, 'local-vision', 'Describe the screen.', ?, 5000)");
        const int count = shareOfDay(SearchYear::screenshotCount, m_day);
        for (int i = 0; i < count; ++i) {
            const double takenAt = workSeconds * i / count;
            shot.bind(1, epochMillis(at(takenAt)));
            shot.bind(2, m_offset);
            bindWindow(shot, 3, someWindow());
            shot.exec();
            shot.reset();
            std::string description = "The screen shows " + m_writer.prose(60 + m_writer.below(40));
            // The rare word, spread over the year.
            if (rareLeft > 0 && i == 7 && m_day % (days / SearchYear::rareCount) == 0) {
                description += " Zanzibar.";
                --rareLeft;
            }
            analysis.bind(1, m_connection.getLastInsertRowid());
            analysis.bind(2, epochMillis(at(takenAt + 20)));
            analysis.bind(3, description);
            analysis.exec();
            analysis.reset();
        }
    }

    void marked()
    {
        SQLite::Statement shot(m_connection,
                               "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, "
                               "bundle_id, app_name, window_title, url, status, kind, scope, note) "
                               "VALUES (?, ?, 1, 'marked/a.jpg', 1280, 800, ?, ?, ?, ?, 'done', 'marked', 'window', ?)");
        const int count = shareOfDay(SearchYear::markedCount, m_day);
        for (int i = 0; i < count; ++i) {
            shot.bind(1, epochMillis(at(workSeconds * (i + 0.5) / count)));
            shot.bind(2, m_offset);
            bindWindow(shot, 3, someWindow());
            shot.bind(7, m_writer.phrase(3 + m_writer.below(8)));
            shot.exec();
            shot.reset();
        }
    }

    void notes()
    {
        SQLite::Statement note(m_connection, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) "
                                             "VALUES (?, ?, ?, ?, ?)");
        const int count = shareOfDay(SearchYear::noteCount, m_day);
        for (int i = 0; i < count; ++i) {
            const Instant created = at(workSeconds * (i + 0.3) / count);
            note.bind(1, epochMillis(created));
            note.bind(2, epochMillis(created + Seconds(120)));
            note.bind(3, m_offset);
            note.bind(4, m_writer.phrase(2 + m_writer.below(3)));
            note.bind(5, "- " + m_writer.prose(30 + m_writer.below(60)));
            note.exec();
            note.reset();
        }
    }

    void voice()
    {
        SQLite::Statement voice(m_connection,
                                "INSERT INTO voice_notes (started_at, ended_at, tz_offset, audio_path, locale, "
                                "transcript, state) VALUES (?, ?, ?, NULL, 'en_US', ?, 'done')");
        const int count = shareOfDay(SearchYear::voiceCount, m_day);
        for (int i = 0; i < count; ++i) {
            const Instant start = at(workSeconds * (i + 0.7) / count);
            voice.bind(1, epochMillis(start));
            voice.bind(2, epochMillis(start + Seconds(40)));
            voice.bind(3, m_offset);
            voice.bind(4, m_writer.prose(20 + m_writer.below(40)));
            voice.exec();
            voice.reset();
        }
    }

    void meetings()
    {
        SQLite::Statement meeting(m_connection, "INSERT INTO meetings (started_at, ended_at, last_seen_at, tz_offset, "
                                                "title, notes) VALUES (?, ?, ?, ?, ?, ?)");
        SQLite::Statement digest(m_connection,
                                 "INSERT INTO meeting_digests (meeting_id, created_at, model, prompt, response, "
                                 "thinking, duration_ms, truncated, fingerprint) "
                                 "VALUES (?, ?, 'local', 'Digest the meeting.', ?, 1, 30000, 0, 'f')");
        const int count = shareOfDay(SearchYear::meetingCount, m_day);
        for (int i = 0; i < count; ++i) {
            const Instant start = at(workSeconds * (i + 0.1) / count);
            const Instant end = start + Seconds(60.0 * (15 + m_writer.below(30)));
            meeting.bind(1, epochMillis(start));
            meeting.bind(2, epochMillis(end));
            meeting.bind(3, epochMillis(end));
            meeting.bind(4, m_offset);
            meeting.bind(5, std::string(people[static_cast<std::size_t>(m_writer.below(people.size()))]) + " <> "
                                + people[static_cast<std::size_t>(m_writer.below(people.size()))]);
            meeting.bind(6, m_writer.below(3) == 0 ? "- [ ] " + m_writer.phrase(8) : std::string());
            meeting.exec();
            meeting.reset();
            digest.bind(1, m_connection.getLastInsertRowid());
            digest.bind(2, epochMillis(end + Seconds(90)));
            digest.bind(3, "## Summary\n" + m_writer.prose(80 + m_writer.below(70)));
            digest.exec();
            digest.reset();
        }
    }

    void summary()
    {
        SQLite::Statement summary(m_connection,
                                  "INSERT INTO summaries (day, created_at, covers_until, model, prompt, response, "
                                  "thinking, duration_ms) VALUES (?, ?, ?, 'local', 'Summarise the day.', ?, 1, 60000)");
        const std::time_t seconds = static_cast<std::time_t>(epochSeconds(m_workStart));
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        char key[40];
        std::snprintf(key, sizeof key, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
        summary.bind(1, key);
        summary.bind(2, epochMillis(at(workSeconds + 3600)));
        summary.bind(3, epochMillis(at(workSeconds)));
        summary.bind(4, "# The day\n" + m_writer.prose(250));
        summary.exec();
    }

    void clips()
    {
        SQLite::Statement clip(m_connection,
                               "INSERT INTO web_clips (first_clipped_at, clipped_at, tz_offset, bundle_id, url, "
                               "page_url, title, content) VALUES (?, ?, ?, 'com.google.Chrome', ?, ?, ?, ?)");
        SQLite::Statement digest(m_connection,
                                 "INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, "
                                 "duration_ms, truncated, fingerprint) "
                                 "VALUES (?, ?, 'local', 'Digest the page.', ?, 1, 20000, 0, 'f')");
        const int count = shareOfDay(SearchYear::clipCount, m_day);
        for (int i = 0; i < count; ++i) {
            const Instant clipped = at(workSeconds * (i + 0.4) / count);
            const std::string url = "https://read.example.net/" + std::to_string(m_day) + "/" + std::to_string(i);
            clip.bind(1, epochMillis(clipped));
            clip.bind(2, epochMillis(clipped));
            clip.bind(3, m_offset);
            clip.bind(4, url);
            clip.bind(5, url);
            clip.bind(6, m_writer.phrase(3 + m_writer.below(5)));
            clip.bind(7, m_writer.prose(150 + m_writer.below(200)));
            clip.exec();
            clip.reset();
            digest.bind(1, m_connection.getLastInsertRowid());
            digest.bind(2, epochMillis(clipped + Seconds(60)));
            digest.bind(3, m_writer.prose(60 + m_writer.below(50)));
            digest.exec();
            digest.reset();
        }
    }

    SQLite::Database& m_connection;
    Writer& m_writer;
    int m_day;
    Instant m_workStart;
    int m_offset;
    std::vector<Window> m_windows;
};

struct SharedFolder {
    std::unique_ptr<TemporaryFolder> temporary;
    std::filesystem::path path;

    SharedFolder()
    {
        if (const char* kept = std::getenv("QUILLMERE_SEARCH_YEAR"); kept && *kept) {
            path = kept;
            std::filesystem::create_directories(path);
            if (std::filesystem::exists(path / AppDatabase::fileName))
                return;
        } else {
            temporary = std::make_unique<TemporaryFolder>();
            path = temporary->path();
        }
        SearchYear::build(path);
    }
};

} // namespace

void SearchYear::build(const std::filesystem::path& folder)
{
    const TimeZone zone = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));
    Writer writer;
    int rareLeft = rareCount;
    auto db = AppDatabase::open(folder);
    for (int day = 0; day < days; ++day) {
        const Instant midnight = yearStart + Seconds(86400.0 * day);
        // 08:00 local time.
        const Instant workStart = midnight + Seconds(8 * 3600.0 - zone.offsetSeconds(midnight + Seconds(8 * 3600.0)));
        const int offset = zone.offsetSeconds(workStart);
        db->write([&](SQLite::Database& connection) {
            DayFiller(connection, writer, day, workStart, offset).fill(rareLeft);
        });
    }
    SearchIndex::fillHashes(*db);
}

const std::filesystem::path& SearchYear::shared()
{
    static const SharedFolder shared;
    return shared.path;
}

} // namespace quillmere::bench
