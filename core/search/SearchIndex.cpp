#include "core/search/SearchIndex.h"

#include "core/base/Sha256.h"
#include "core/search/SearchKind.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/SearchDocumentSql.h"

#include <SQLiteCpp/Statement.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace quillmere {

namespace {

const std::string latestAnalysis =
    "(SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1)";

// The document of kind `kind` for the source rows that satisfy `condition`.
std::string selectSQL(SearchKind kind, std::string_view condition)
{
    const auto folded = SearchDocumentSql::folded;
    const auto notBlank = SearchDocumentSql::notBlank;
    const std::string c(condition);
    switch (kind) {
    case SearchKind::screen:
        return "SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', " + folded("analysis")
            + "\nFROM (SELECT s.*, " + latestAnalysis + " AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND "
            + c + ")\nWHERE " + notBlank("coalesce(analysis, '')");
    case SearchKind::marked:
        return "SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,\n       "
            + folded("coalesce(note, '')") + ", " + folded("coalesce(analysis, '')") + "\nFROM (SELECT s.*, "
            + latestAnalysis + " AS analysis FROM screenshots s WHERE s.kind = 'marked' AND " + c + ")\nWHERE "
            + notBlank("coalesce(note, '') || coalesce(analysis, '')");
    case SearchKind::note:
        return "SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, " + folded("title") + ", "
            + folded("body") + "\nFROM notes WHERE " + notBlank("title || body") + " AND " + c;
    case SearchKind::voice:
        return "SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', " + folded("transcript")
            + "\nFROM voice_notes WHERE " + notBlank("transcript") + " AND " + c;
    case SearchKind::meeting:
        return "SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, " + folded("title") + ", "
            + folded("notes") + "\nFROM meetings WHERE " + c;
    case SearchKind::digest:
        return "SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', "
            + folded("d.response")
            + "\nFROM meetings m JOIN meeting_digests d\n  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = "
              "m.id ORDER BY created_at DESC, id DESC LIMIT 1)\nWHERE "
            + notBlank("d.response") + " AND " + c;
    case SearchKind::summary:
        return "SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, "
               "NULL, '',\n       "
            + folded("s.response")
            + "\nFROM summaries s\nWHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, "
              "id DESC LIMIT 1)\n  AND "
            + notBlank("s.response") + " AND " + c;
    case SearchKind::span:
        return "SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,\n       "
            + folded("coalesce(window_title, '')") + ", coalesce(url, '')\nFROM focus_spans WHERE "
            + notBlank("coalesce(window_title, '') || coalesce(url, '')") + " AND " + c;
    case SearchKind::page:
    case SearchKind::pageDigest:
        break; // the web clip triggers build their own
    }
    return {};
}

std::string refresh(SearchKind kind, std::string_view source, std::string_view condition)
{
    return SearchDocumentSql::refresh(searchKindText(kind), source, selectSQL(kind, condition));
}

std::string removal(SearchKind kind, std::string_view source)
{
    return SearchDocumentSql::removal(searchKindText(kind), source);
}

std::string trigger(std::string_view header, std::initializer_list<std::string> statements)
{
    std::string text = std::string(header) + "\n";
    bool first = true;
    for (const std::string& statement : statements) {
        if (!first)
            text += "\n";
        text += statement;
        first = false;
    }
    return text + "\nEND;";
}

// Both screenshot kinds always refresh together: the one that does not match the row's kind removes a
// leftover document of the other, so a change of kind moves the document.
std::string screenRefresh(const std::string& screenshotId)
{
    return refresh(SearchKind::screen, screenshotId, "s.id = " + screenshotId);
}

std::string markedRefresh(const std::string& screenshotId)
{
    return refresh(SearchKind::marked, screenshotId, "s.id = " + screenshotId);
}

std::string digestRefresh(const std::string& meetingId)
{
    return refresh(SearchKind::digest, meetingId, "m.id = " + meetingId);
}

std::string summaryRefresh(const std::string& row)
{
    return refresh(SearchKind::summary, "CAST(replace(" + row + ".day, '-', '') AS INTEGER)", "s.day = " + row + ".day");
}

std::string buildTriggerSQL()
{
    const std::string newShotScreen = screenRefresh("new.id");
    const std::string newShotMarked = markedRefresh("new.id");
    const std::string newAnalysisScreen = screenRefresh("new.screenshot_id");
    const std::string newAnalysisMarked = markedRefresh("new.screenshot_id");
    const std::string oldAnalysisScreen = screenRefresh("old.screenshot_id");
    const std::string oldAnalysisMarked = markedRefresh("old.screenshot_id");
    const std::string newNote = refresh(SearchKind::note, "new.id", "id = new.id");
    const std::string newVoice = refresh(SearchKind::voice, "new.id", "id = new.id");
    const std::string newMeeting = refresh(SearchKind::meeting, "new.id", "id = new.id");
    const std::string newSpan = refresh(SearchKind::span, "new.id", "id = new.id");

    const std::vector<std::string> triggers{
        trigger("CREATE TRIGGER search_screenshots_ai AFTER INSERT ON screenshots BEGIN", {newShotScreen, newShotMarked}),
        trigger("CREATE TRIGGER search_screenshots_au AFTER UPDATE OF kind, note, taken_at, tz_offset, bundle_id, "
                "window_title, url ON screenshots BEGIN",
                {newShotScreen, newShotMarked}),
        trigger("CREATE TRIGGER search_screenshots_ad AFTER DELETE ON screenshots BEGIN",
                {removal(SearchKind::screen, "old.id"), removal(SearchKind::marked, "old.id")}),
        trigger("CREATE TRIGGER search_analyses_ai AFTER INSERT ON analyses BEGIN",
                {newAnalysisScreen, newAnalysisMarked}),
        trigger("CREATE TRIGGER search_analyses_au AFTER UPDATE ON analyses BEGIN",
                {oldAnalysisScreen, oldAnalysisMarked, newAnalysisScreen, newAnalysisMarked}),
        trigger("CREATE TRIGGER search_analyses_ad AFTER DELETE ON analyses BEGIN",
                {oldAnalysisScreen, oldAnalysisMarked}),
        trigger("CREATE TRIGGER search_notes_ai AFTER INSERT ON notes BEGIN", {newNote}),
        trigger("CREATE TRIGGER search_notes_au AFTER UPDATE OF title, body, created_at, tz_offset ON notes BEGIN",
                {newNote}),
        trigger("CREATE TRIGGER search_notes_ad AFTER DELETE ON notes BEGIN", {removal(SearchKind::note, "old.id")}),
        trigger("CREATE TRIGGER search_voice_ai AFTER INSERT ON voice_notes BEGIN", {newVoice}),
        trigger("CREATE TRIGGER search_voice_au AFTER UPDATE OF transcript, started_at, ended_at, tz_offset ON "
                "voice_notes BEGIN",
                {newVoice}),
        trigger("CREATE TRIGGER search_voice_ad AFTER DELETE ON voice_notes BEGIN",
                {removal(SearchKind::voice, "old.id")}),
        trigger("CREATE TRIGGER search_meetings_ai AFTER INSERT ON meetings BEGIN", {newMeeting}),
        trigger("CREATE TRIGGER search_meetings_au AFTER UPDATE OF title, notes, started_at, ended_at, tz_offset ON "
                "meetings BEGIN",
                {newMeeting, digestRefresh("new.id")}),
        trigger("CREATE TRIGGER search_meetings_ad AFTER DELETE ON meetings BEGIN",
                {removal(SearchKind::meeting, "old.id"), removal(SearchKind::digest, "old.id")}),
        trigger("CREATE TRIGGER search_digests_ai AFTER INSERT ON meeting_digests BEGIN",
                {digestRefresh("new.meeting_id")}),
        trigger("CREATE TRIGGER search_digests_au AFTER UPDATE ON meeting_digests BEGIN",
                {digestRefresh("old.meeting_id"), digestRefresh("new.meeting_id")}),
        trigger("CREATE TRIGGER search_digests_ad AFTER DELETE ON meeting_digests BEGIN",
                {digestRefresh("old.meeting_id")}),
        trigger("CREATE TRIGGER search_summaries_ai AFTER INSERT ON summaries BEGIN", {summaryRefresh("new")}),
        trigger("CREATE TRIGGER search_summaries_au AFTER UPDATE ON summaries BEGIN",
                {summaryRefresh("old"), summaryRefresh("new")}),
        trigger("CREATE TRIGGER search_summaries_ad AFTER DELETE ON summaries BEGIN", {summaryRefresh("old")}),
        trigger("CREATE TRIGGER search_spans_ai AFTER INSERT ON focus_spans BEGIN", {newSpan}),
        trigger("CREATE TRIGGER search_spans_au AFTER UPDATE OF started_at, ended_at, tz_offset, bundle_id, "
                "window_title, url ON focus_spans BEGIN",
                {newSpan}),
        trigger("CREATE TRIGGER search_spans_ad AFTER DELETE ON focus_spans BEGIN",
                {removal(SearchKind::span, "old.id")}),
    };
    std::string text;
    for (const std::string& each : triggers)
        text += (text.empty() ? "" : "\n") + each;
    return text;
}

std::string buildBackfillSQL()
{
    std::string text;
    for (SearchKind kind : {SearchKind::screen, SearchKind::marked, SearchKind::note, SearchKind::voice,
                            SearchKind::meeting, SearchKind::digest, SearchKind::summary, SearchKind::span}) {
        if (!text.empty())
            text += "\n";
        text += "INSERT INTO search_docs (" + SearchDocumentSql::columns() + ")\n" + selectSQL(kind, "1") + ";";
    }
    return text;
}

} // namespace

const std::string& SearchIndex::triggerSQL()
{
    static const std::string text = buildTriggerSQL();
    return text;
}

const std::string& SearchIndex::backfillSQL()
{
    static const std::string text = buildBackfillSQL();
    return text;
}

int SearchIndex::fillHashes(AppDatabase& database)
{
    int filled = 0;
    for (;;) {
        const int batch = database.write([](SQLite::Database& connection) {
            std::vector<std::pair<std::int64_t, std::string>> hashes;
            SQLite::Statement unhashed(connection,
                                       "SELECT doc_id, title, body FROM search_docs WHERE text_hash IS NULL "
                                       "ORDER BY doc_id LIMIT ?");
            unhashed.bind(1, hashBatch);
            while (unhashed.executeStep())
                hashes.emplace_back(unhashed.getColumn(0).getInt64(),
                                    hash(unhashed.getColumn(1).getString(), unhashed.getColumn(2).getString()));
            SQLite::Statement update(connection, "UPDATE search_docs SET text_hash = ? WHERE doc_id = ?");
            for (const auto& [docId, textHash] : hashes) {
                update.bind(1, textHash);
                update.bind(2, docId);
                update.exec();
                update.reset();
            }
            return static_cast<int>(hashes.size());
        });
        filled += batch;
        if (batch < hashBatch)
            return filled;
    }
}

std::string SearchIndex::hash(std::string_view title, std::string_view body)
{
    std::string text;
    text.reserve(title.size() + 1 + body.size());
    text.append(title).append("\x1f").append(body);
    return hexDigits(sha256(text));
}

} // namespace quillmere
