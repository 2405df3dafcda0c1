#include "core/notes/ClipIntake.h"

#include "core/base/DayRange.h"
#include "core/base/Text.h"
#include "core/base/UrlHost.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/ForegroundState.h"

#include <cmath>
#include <utility>

namespace quillmere {

namespace {

// A clip time further than this from now is taken as a clock the host does not share.
constexpr double clipTimeToleranceSeconds = 300;

// The store's own host, and Google's Chrome site, where the store's older pages lie under "/webstore".
constexpr std::string_view webStoreHost = "chromewebstore.google.com";
constexpr std::string_view chromeSiteHost = "chrome.google.com";
constexpr std::string_view chromeSiteStorePath = "/webstore";

const SystemClock systemClock;

bool isSchemeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
        || c == '.';
}

// The scheme before the first ":", lower-cased; empty when the text does not begin with one.
std::string lowerScheme(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!isSchemeCharacter(c))
            return {};
        scheme += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return scheme;
}

// The path of an address with an authority ("scheme://host/path?query#fragment"), as written.
std::string_view pathOf(std::string_view url)
{
    const std::size_t authority = url.find("://");
    if (authority == std::string_view::npos)
        return {};
    std::string_view rest = url.substr(authority + 3);
    const std::size_t pathStart = rest.find_first_of("/?#");
    if (pathStart == std::string_view::npos)
        return {};
    rest.remove_prefix(pathStart);
    return rest.substr(0, rest.find_first_of("?#"));
}

Instant clipTime(const std::optional<double>& clippedAt, Instant now)
{
    if (!clippedAt)
        return now;
    const double seconds = *clippedAt / 1000;
    // A NaN fails the comparison and so gives now.
    if (std::fabs(seconds - epochSeconds(now)) < clipTimeToleranceSeconds)
        return instantFromEpochSeconds(seconds);
    return now;
}

} // namespace

ClipIntake::ClipIntake(std::shared_ptr<AppDatabase> db, const Settings& settings, TimeZone calendar)
    : ClipIntake(std::move(db), settings.privateMatcher(), settings.dayStart(), std::move(calendar), systemClock)
{
}

ClipIntake::ClipIntake(std::shared_ptr<AppDatabase> db, PrivateRules rules, int dayStartMinutes, TimeZone calendar,
                       const AppClock& clock)
    : m_db(std::move(db))
    , m_rules(std::move(rules))
    , m_dayStartMinutes(dayStartMinutes)
    , m_calendar(std::move(calendar))
    , m_clock(&clock)
{
}

bool ClipIntake::isClippable(const std::string& url)
{
    const std::string scheme = lowerScheme(url);
    if (scheme != "http" && scheme != "https")
        return false;
    const auto written = urlHost(url);
    const auto host = written ? comparableHost(*written) : std::nullopt;
    if (!host)
        return false;
    if (*host == webStoreHost)
        return false;
    return !(*host == chromeSiteHost && pathOf(url).starts_with(chromeSiteStorePath));
}

ClipReply ClipIntake::handle(const ClipMessage::View& message) const
{
    const auto unclippable = [] { return ClipReply::refused(ClipReply::Code::unclippable, std::string(unclippableMessage)); };
    const std::string url(message.url);
    if (!isClippable(url))
        return unclippable();
    if (Text::isBlank(message.markdown))
        return unclippable();
    const std::string title = Text::trimmed(message.title);
    const std::string bundleId(clipBrowserBundleId(message.browser));
    if (m_rules.matches(ForegroundState{bundleId, std::string(clipBrowserName(message.browser)), title, url}))
        return ClipReply::refused(ClipReply::Code::privatePage, std::string(privateMessage));
    try {
        const Instant at = clipTime(message.clippedAt, m_clock->now());
        const DayRange day = DayRange::containing(at, m_dayStartMinutes, m_calendar);
        const std::string page = ClipStore::pageURL(url);
        const auto upsert = m_db->write([&](SQLite::Database& connection) {
            return ClipStore::writeUpsert(connection, page, day, url, title.empty() ? url : title, message.markdown,
                                          bundleId, at, m_calendar);
        });
        return ClipReply::stored(upsert.clipId, upsert.inserted);
    } catch (const std::exception& error) {
        return ClipReply::refused(ClipReply::Code::storeFailed, std::string(storeFailedPrefix) + error.what());
    }
}

ClipReply ClipIntake::handle(const ClipMessage& message) const
{
    return handle(message.view());
}

ClipReply ClipIntake::handle(std::string_view json) const
{
    std::string body(json);
    const auto message = ClipMessage::decodeInPlace(body);
    if (!message)
        return ClipReply::refused(ClipReply::Code::storeFailed, std::string(unreadableMessage));
    return handle(*message);
}

} // namespace quillmere
