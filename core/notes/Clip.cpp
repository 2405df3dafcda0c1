#include "core/notes/Clip.h"

#include "core/base/UrlHost.h"
#include "core/notes/ClipBrowser.h"
#include "core/storage/Sql.h"

#include <algorithm>

namespace quillmere {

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
