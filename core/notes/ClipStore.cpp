#include "core/notes/ClipStore.h"

#include "core/storage/AppDatabase.h"
#include "core/storage/SearchDocumentSql.h"
#include "core/storage/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <string_view>
#include <utility>

namespace quillmere {

namespace {

// The page document of the row being written, from the trigger's own values: reading the row back
// would load its whole content once more.
std::string newPage()
{
    return "SELECT 'page', new.id, new.first_clipped_at, NULL, new.tz_offset, new.bundle_id, new.title, new.url,\n       "
        + SearchDocumentSql::folded("new.title") + ", "
        + SearchDocumentSql::folded("new.url || char(10) || substr(new.content, 1, "
                                    + std::to_string(ClipStore::indexedContentCharacters) + ")");
}

std::string pageDigestQuery(std::string_view condition)
{
    return "SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', "
        + SearchDocumentSql::folded("d.response")
        + "\nFROM web_clips c JOIN page_digests d\n  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id "
          "ORDER BY created_at DESC, id DESC LIMIT 1)\nWHERE "
        + SearchDocumentSql::notBlank("d.response") + " AND " + std::string(condition);
}

std::string pageDigestRefresh(const std::string& clipId)
{
    return SearchDocumentSql::refresh("page_digest", clipId, pageDigestQuery("c.id = " + clipId));
}

std::string clipRefreshes()
{
    return SearchDocumentSql::refresh("page", "new.id", newPage()) + "\n" + pageDigestRefresh("new.id");
}

std::string buildSearchTriggerSQL()
{
    const std::string end = "\nEND;";
    return "CREATE TRIGGER search_clips_ai AFTER INSERT ON web_clips BEGIN\n" + clipRefreshes() + end + "\n"
        + "CREATE TRIGGER search_clips_au AFTER UPDATE OF first_clipped_at, tz_offset, bundle_id, url, title, "
          "content ON web_clips BEGIN\n"
        + clipRefreshes() + end + "\n" + "CREATE TRIGGER search_clips_ad AFTER DELETE ON web_clips BEGIN\n"
        + SearchDocumentSql::removal("page", "old.id") + "\n" + SearchDocumentSql::removal("page_digest", "old.id") + end
        + "\n" + "CREATE TRIGGER search_page_digests_ai AFTER INSERT ON page_digests BEGIN\n"
        + pageDigestRefresh("new.clip_id") + end + "\n"
        + "CREATE TRIGGER search_page_digests_au AFTER UPDATE ON page_digests BEGIN\n"
        + pageDigestRefresh("old.clip_id") + "\n" + pageDigestRefresh("new.clip_id") + end + "\n"
        + "CREATE TRIGGER search_page_digests_ad AFTER DELETE ON page_digests BEGIN\n"
        + pageDigestRefresh("old.clip_id") + end;
}

// A clip's content may be tens of megabytes: a text is bound where it lies, read as the C string it
// ends with. One that holds a zero byte of its own is copied, so none of it is cut off.
void bindText(SQLite::Statement& statement, int index, std::string_view text)
{
    if (text.find('\0') == std::string_view::npos)
        statement.bindNoCopy(index, text.data());
    else
        statement.bind(index, std::string(text));
}

std::vector<Clip> withoutPrivate(std::vector<Clip> clips, const PrivateRules& rules)
{
    if (rules.isEmpty())
        return clips;
    std::erase_if(clips, [&](const Clip& clip) { return clip.isPrivate(rules); });
    return clips;
}

} // namespace

ClipStore::ClipStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

ClipStore::Upsert ClipStore::upsert(const std::string& url, const std::string& title, const std::string& content,
                                    const std::string& bundleId, Instant at, int dayStartMinutes,
                                    const TimeZone& calendar)
{
    const DayRange day = DayRange::containing(at, dayStartMinutes, calendar);
    const std::string page = pageURL(url);
    return m_db->write([&](SQLite::Database& connection) {
        return writeUpsert(connection, page, day, url, title, content, bundleId, at, calendar);
    });
}

std::vector<Clip> ClipStore::clips(const DayRange& day, const PrivateRules& rules) const
{
    return clips(InstantRange{day.start(), day.end()}, rules);
}

std::vector<Clip> ClipStore::clips(const InstantRange& range, const PrivateRules& rules) const
{
    return withoutPrivate(m_db->read([&](SQLite::Database& connection) { return fetchClips(connection, range); }),
                          rules);
}

std::optional<Clip> ClipStore::clip(std::int64_t id, const PrivateRules& rules) const
{
    auto found = m_db->read([&](SQLite::Database& connection) -> std::optional<Clip> {
        SQLite::Statement query(connection, "SELECT * FROM web_clips WHERE id = ?");
        query.bind(1, id);
        if (!query.executeStep())
            return std::nullopt;
        return Clip::fromRow(query);
    });
    if (found && found->isPrivate(rules))
        return std::nullopt;
    return found;
}

void ClipStore::remove(std::int64_t id)
{
    m_db->write([&](SQLite::Database& connection) {
        SQLite::Statement statement(connection, "DELETE FROM web_clips WHERE id = ?");
        statement.bind(1, id);
        statement.exec();
    });
}

ClipStore::Upsert ClipStore::writeUpsert(SQLite::Database& connection, const std::string& pageURL,
                                         const DayRange& day, std::string_view url, std::string_view title,
                                         std::string_view content, const std::string& bundleId, Instant at,
                                         const TimeZone& calendar)
{
    SQLite::Statement find(connection, "SELECT id FROM web_clips WHERE page_url = ? AND first_clipped_at >= ? "
                                       "AND first_clipped_at < ?\nORDER BY first_clipped_at LIMIT 1");
    find.bind(1, pageURL);
    sql::bind(find, 2, day.start());
    sql::bind(find, 3, day.end());
    if (!find.executeStep()) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO web_clips (first_clipped_at, clipped_at, tz_offset, bundle_id, url, "
                                 "page_url, title, content)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        sql::bind(insert, 1, at);
        sql::bind(insert, 2, at);
        insert.bind(3, calendar.offsetSeconds(at));
        insert.bind(4, bundleId);
        bindText(insert, 5, url);
        insert.bind(6, pageURL);
        bindText(insert, 7, title);
        bindText(insert, 8, content);
        insert.exec();
        return Upsert{connection.getLastInsertRowid(), true};
    }
    const std::int64_t id = find.getColumn(0).getInt64();
    SQLite::Statement update(connection, "UPDATE web_clips SET url = ?, title = ?, content = ?, bundle_id = ?, "
                                         "clipped_at = max(clipped_at, ?) WHERE id = ?");
    bindText(update, 1, url);
    bindText(update, 2, title);
    bindText(update, 3, content);
    update.bind(4, bundleId);
    sql::bind(update, 5, at);
    update.bind(6, id);
    update.exec();
    return Upsert{id, false};
}

std::string ClipStore::pageURL(std::string_view url)
{
    return std::string(url.substr(0, url.find('#')));
}

const std::string& ClipStore::searchTriggerSQL()
{
    static const std::string text = buildSearchTriggerSQL();
    return text;
}

std::vector<Clip> ClipStore::fetchClips(SQLite::Database& connection, const InstantRange& range)
{
    SQLite::Statement query(
        connection,
        "SELECT * FROM web_clips WHERE first_clipped_at >= ? AND first_clipped_at < ? ORDER BY first_clipped_at, id");
    sql::bind(query, 1, range.start);
    sql::bind(query, 2, range.end);
    std::vector<Clip> clips;
    while (query.executeStep())
        clips.push_back(Clip::fromRow(query));
    return clips;
}

std::optional<Clip> ClipStore::fetchClip(SQLite::Database& connection, std::int64_t id)
{
    SQLite::Statement query(connection, "SELECT * FROM web_clips WHERE id = ?");
    query.bind(1, id);
    if (!query.executeStep())
        return std::nullopt;
    return Clip::fromRow(query);
}

} // namespace quillmere
