#include "core/capture/ScreenshotFiles.h"

#include "core/base/Folders.h"
#include "core/base/OwnFile.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <cstdio>

namespace quillmere {

std::string ScreenshotFiles::relativePath(Instant takenAt, const TimeZone& timeZone, int suffix,
                                          std::string_view folder)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(timeZone.icu(), status);
    // Whole milliseconds, so that 09:05:03.9996 still names second 03.
    calendar.setTime(std::floor(epochSeconds(takenAt) * 1000.0), status);
    const int year = calendar.get(UCAL_YEAR, status);
    const int month = calendar.get(UCAL_MONTH, status) + 1;
    const int day = calendar.get(UCAL_DATE, status);
    const int hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    const int minute = calendar.get(UCAL_MINUTE, status);
    const int second = calendar.get(UCAL_SECOND, status);
    char name[64];
    std::snprintf(name, sizeof name, "/%04d-%02d-%02d/%02d%02d%02d", year, month, day, hour, minute, second);
    std::string path = std::string(folder) + name;
    if (suffix > 0) {
        path += '-';
        path += std::to_string(suffix);
    }
    path += ".jpg";
    return path;
}

std::string ScreenshotFiles::write(std::string_view bytes, Instant takenAt, const TimeZone& timeZone,
                                   const std::filesystem::path& dataDirectory, std::string_view folder)
{
    int suffix = 0;
    std::string path = relativePath(takenAt, timeZone, suffix, folder);
    std::error_code error;
    // A dangling link counts as taken too: the write would replace it.
    while (std::filesystem::exists(std::filesystem::symlink_status(dataDirectory / path, error)))
        path = relativePath(takenAt, timeZone, ++suffix, folder);
    const std::filesystem::path file = dataDirectory / path;
    createOwnFolders(dataDirectory, file.parent_path(), 0700);
    OwnFile::replace(file, bytes, 0600);
    return path;
}

} // namespace quillmere
