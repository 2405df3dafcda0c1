#include "bench/support/YearOfUse.h"

#include "bench/support/TemporaryFolder.h"
#include "core/base/TimeZone.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"

#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace quillmere::bench {

namespace {

constexpr int daysInYear = 365;
constexpr double workStartSeconds = 7 * 3600.0; // 08:00 in Berlin in winter
constexpr double workSeconds = 10 * 3600.0;

struct App {
    const char* bundleId;
    const char* name;
    const char* site; // a browser's site, else nullptr
};

constexpr std::array<App, 14> apps{{
    {"com.google.Chrome", "Google Chrome", "docs.example.com"},
    {"com.google.Chrome", "Google Chrome", "mail.example.com"},
    {"com.brave.Browser", "Brave", "news.example.org"},
    {"com.brave.Browser", "Brave", "wiki.example.org"},
    {"org.gnome.TextEditor", "Text Editor", nullptr},
    {"org.gnome.Terminal", "Terminal", nullptr},
    {"org.gnome.Nautilus", "Files", nullptr},
    {"code", "Visual Editor", nullptr},
    {"org.libreoffice.LibreOffice.calc", "LibreOffice Calc", nullptr},
    {"org.libreoffice.LibreOffice.writer", "LibreOffice Writer", nullptr},
    {"com.microsoft.teams2", "Microsoft Teams", nullptr},
    {"org.gnome.Evince", "Document Viewer", nullptr},
    {"org.kde.okular", "Okular", nullptr},
    {"org.gnome.Calendar", "Calendar", nullptr},
}};

constexpr std::array<const char*, 96> words{
    "quarterly", "report",   "budget",   "review",   "draft",    "meeting",  "agenda",   "invoice",  "release",
    "notes",     "design",   "proposal", "customer", "support",  "ticket",   "roadmap",  "planning", "summary",
    "migration", "database", "schema",   "server",   "deploy",   "test",     "results",  "figures",  "chart",
    "table",     "column",   "formula",  "revenue",  "costs",    "travel",   "expenses", "contract", "legal",
    "review",    "comments", "editing",  "document", "section",  "heading",  "paragraph", "email",   "reply",
    "thread",    "calendar", "invite",   "schedule", "standup",  "retro",    "sprint",   "backlog",  "issue",
    "bug",       "fix",      "branch",   "merge",    "request",  "pipeline", "build",    "failure",  "logs",
    "terminal",  "command",  "script",   "config",   "settings", "profile",  "account",  "password", "security",
    "audit",     "Straße",   "München",  "Zürich",   "café",     "résumé",   "naïve",    "Anna",     "Ben",
    "Carla",     "David",    "Eva",      "Farid",    "Grace",    "Hugo",     "Ines",     "Jonas",    "Kim",
    "Lena",      "Marco",    "Nora",     "Oskar",    "Paula",    "Quentin",
};

class Generator {
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    double between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    std::string phrase(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += words[static_cast<std::size_t>(below(static_cast<int>(words.size())))];
        }
        return text;
    }

    // A model's description of a screen: a few sentences, about 600 characters.
    std::string description()
    {
        std::string text = "The screen shows ";
        const int sentences = 5 + below(3);
        for (int i = 0; i < sentences; ++i)
            text += phrase(10 + below(6)) + (i + 1 < sentences ? ". The user is " : ".");
        return text;
    }

private:
    std::mt19937 m_random;
};

std::string imagePath(Instant takenAt)
{
    const std::time_t seconds = static_cast<std::time_t>(epochSeconds(takenAt));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[48];
    std::snprintf(text, sizeof text, "shots/%04d-%02d-%02d/%02d-%02d-%02d.jpg", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

int shareOfDay(int total, int day)
{
    return total / daysInYear + (day < total % daysInYear ? 1 : 0);
}

void bindWindow(SQLite::Statement& statement, int firstIndex, const App& app, Generator& random, int day, bool withApp)
{
    int index = firstIndex;
    statement.bind(index++, app.bundleId);
    if (withApp)
        statement.bind(index++, app.name);
    statement.bind(index++, random.phrase(3 + random.below(4)) + " – " + app.name);
    if (app.site)
        statement.bind(index, std::string("https://") + app.site + "/" + std::to_string(day) + "/"
                                  + std::to_string(random.below(500)));
    else
        statement.bind(index);
}

void fillDay(SQLite::Database& connection, int day, Instant dayStart, const TimeZone& zone, Generator& random)
{
    const Instant workStart = dayStart + Seconds(workStartSeconds);
    const int offset = zone.offsetSeconds(workStart);

    SQLite::Statement span(connection, "INSERT INTO focus_spans (started_at, ended_at, last_seen_at, tz_offset, "
                                       "bundle_id, app_name, window_title, url, end_reason) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const int spans = shareOfDay(YearOfUse::spanCount, day);
    const double meanLength = workSeconds / spans;
    Instant at = workStart;
    for (int i = 0; i < spans; ++i) {
        const Instant end = at + Seconds(meanLength * random.between(0.3, 1.7));
        span.bind(1, epochMillis(at));
        span.bind(2, epochMillis(end));
        span.bind(3, epochMillis(end));
        span.bind(4, offset);
        bindWindow(span, 5, apps[static_cast<std::size_t>(random.below(apps.size()))], random, day, true);
        span.bind(9, i + 1 < spans ? "switch" : "idle");
        span.exec();
        span.reset();
        at = end;
    }

    SQLite::Statement shot(connection, "INSERT INTO screenshots (taken_at, tz_offset, display_id, path, width, height, "
                                       "bundle_id, app_name, window_title, url, status, kind, scope) "
                                       "VALUES (?, ?, 1, ?, 1280, 800, ?, ?, ?, ?, 'done', 'periodic', 'window')");
    SQLite::Statement analysis(connection, "INSERT INTO analyses (screenshot_id, created_at, model, prompt, response, "
                                           "duration_ms) VALUES (?, ?, 'local-vision', 'Describe the screen.', ?, ?)");
    const int shots = shareOfDay(YearOfUse::screenshotCount, day);
    for (int i = 0; i < shots; ++i) {
        const Instant takenAt = workStart + Seconds(150.0 + 300.0 * i);
        shot.bind(1, epochMillis(takenAt));
        shot.bind(2, offset);
        shot.bind(3, imagePath(takenAt));
        bindWindow(shot, 4, apps[static_cast<std::size_t>(random.below(apps.size()))], random, day, true);
        shot.exec();
        shot.reset();
        analysis.bind(1, connection.getLastInsertRowid());
        analysis.bind(2, epochMillis(takenAt + Seconds(20)));
        analysis.bind(3, random.description());
        analysis.bind(4, 4000 + random.below(8000));
        analysis.exec();
        analysis.reset();
    }

    SQLite::Statement meeting(connection, "INSERT INTO meetings (started_at, ended_at, last_seen_at, tz_offset, title, "
                                          "notes) VALUES (?, ?, ?, ?, ?, ?)");
    const int meetings = shareOfDay(YearOfUse::meetingCount, day);
    for (int i = 0; i < meetings; ++i) {
        const Instant start = workStart + Seconds(3600.0 * (1 + 2 * i) + 60.0 * random.below(30));
        const Instant end = start + Seconds(60.0 * (15 + random.below(45)));
        meeting.bind(1, epochMillis(start));
        meeting.bind(2, epochMillis(end));
        meeting.bind(3, epochMillis(end));
        meeting.bind(4, offset);
        meeting.bind(5, random.phrase(1) + " <> " + random.phrase(1));
        meeting.bind(6, random.below(3) == 0 ? "- [ ] " + random.phrase(6) : std::string());
        meeting.exec();
        meeting.reset();
    }
}

struct SharedFolder {
    TemporaryFolder folder;

    SharedFolder() { YearOfUse::build(folder.path(), YearOfUse::sharedDays()); }
};

} // namespace

void YearOfUse::build(const std::filesystem::path& folder, const InstantRange& days)
{
    const TimeZone zone = TimeZone::named("Europe/Berlin").value_or(TimeZone::fixed(3600));
    Generator random(2024);
    auto db = AppDatabase::open(folder);
    for (int day = 0; day < daysInYear; ++day) {
        const Instant dayStart = days.start + Seconds(86400.0 * day);
        if (dayStart >= days.end)
            break;
        db->write([&](SQLite::Database& connection) { fillDay(connection, day, dayStart, zone, random); });
    }
    SearchIndex::fillHashes(*db);
}

const std::filesystem::path& YearOfUse::shared()
{
    static const SharedFolder shared;
    return shared.folder.path();
}

InstantRange YearOfUse::sharedDays()
{
    const Instant start = instantFromEpochSeconds(1704067200); // 2024-01-01 00:00 UTC
    return InstantRange{start, start + Seconds(86400.0 * daysInYear)};
}

} // namespace quillmere::bench
