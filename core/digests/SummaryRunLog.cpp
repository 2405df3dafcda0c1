#include "core/digests/SummaryRunLog.h"

#include "core/base/Folders.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/base/Text.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <exception>
#include <memory>

namespace quillmere {

SummaryRunLog::SummaryRunLog(const std::filesystem::path& dataDirectory)
    : m_directory(dataDirectory / directoryName)
{
}

std::string SummaryRunLog::runStamp(Instant at, const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("yyyyMMdd-HHmmss"), posix, status);
    format.adoptCalendar(new icu::GregorianCalendar(zone.icu(), posix, status));
    icu::UnicodeString text;
    format.format(epochSeconds(at) * 1000.0, text);
    std::string out;
    if (U_SUCCESS(status))
        text.toUTF8String(out);
    return out;
}

void SummaryRunLog::write(std::string_view text, const std::filesystem::path& file) const
{
    try {
        // The folders hold whole days in clear text: only their owner may enter them.
        createOwnFolders(m_directory.parent_path(), file.parent_path(), 0700);
        OwnFile::replace(file, text);
    } catch (const std::exception& error) {
        Log::line(std::string("Quillmere: writing summary run log failed: ") + error.what());
    }
}

std::string SummaryRunLog::bodyText(std::string_view body)
{
    const auto json = Json::parse(body);
    if (json && (json->is_object() || json->is_array()))
        return Json::pretty(*json);
    return Text::repairedUtf8(body);
}

} // namespace quillmere
