#include "core/notes/Clip.h"

#include "core/base/UrlHost.h"
#include "core/notes/ClipBrowser.h"
#include "core/notes/ClipStore.h"
#include "core/storage/Sql.h"

#include <algorithm>
#include <utility>

namespace quillmere {

Clip Clip::make(std::int64_t id, Instant firstClippedAt, std::optional<Instant> clippedAt, int tzOffset,
                std::string bundleId, std::string url, std::string title, std::string content)
{
    std::string page = ClipStore::pageURL(url);
    return Clip{
        .id = id,
        .firstClippedAt = firstClippedAt,
        .clippedAt = clippedAt.value_or(firstClippedAt),
        .tzOffset = tzOffset,
        .bundleId = std::move(bundleId),
        .url = std::move(url),
        .pageURL = std::move(page),
        .title = std::move(title),
        .content = std::move(content),
    };
}

Clip Clip::fromRow(const SQLite::Statement& row)
{
    return Clip{
        .id = sql::integer(row, "id"),
        .firstClippedAt = sql::instant(row, "first_clipped_at"),
        .clippedAt = sql::instant(row, "clipped_at"),
        .tzOffset = static_cast<int>(sql::integer(row, "tz_offset")),
        .bundleId = sql::text(row, "bundle_id"),
        .url = sql::text(row, "url"),
        .pageURL = sql::text(row, "page_url"),
        .title = sql::text(row, "title"),
        .content = sql::text(row, "content"),
    };
}

std::string Clip::domain() const
{
    auto host = urlHost(url);
    if (!host || host->empty())
        return url;
    std::transform(host->begin(), host->end(), host->begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return *host;
}

ForegroundState Clip::state() const
{
    const auto browser = clipBrowserFromBundleId(bundleId);
    return ForegroundState{bundleId, browser ? std::string(clipBrowserName(*browser)) : bundleId, title, url};
}

bool Clip::isPrivate(const PrivateRules& rules) const
{
    return rules.matches(state());
}

} // namespace quillmere
