#include "core/day/Retention.h"

#include "core/base/DayRange.h"
#include "core/base/FileDescriptor.h"
#include "core/base/Log.h"
#include "core/storage/DataDirectory.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

constexpr std::string_view notInside = "the path is not inside the data folder";
// No log folder is older than this; longer periods delete none (and keep the calendar in range).
constexpr std::int64_t longestLogPeriodDays = 365 * 1000;

void logFailure(const std::filesystem::path& path, std::string_view error)
{
    Log::line("Quillmere: retention could not delete " + path.string() + ": " + std::string(error));
}

std::string errnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// A stored image path names a file of the data folder only when it is relative and never steps up.
bool isInsidePath(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.has_root_path() || !relative.has_filename())
        return false;
    return std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
}

struct Removal {
    bool gone = false;   // deleted now, or nothing there
    std::string failure; // why not, when not gone
};

// Deletes the regular file at `relative` below the folder, descending one folder at a time without
// following symbolic links, so no stored path can reach a file outside the data folder.
Removal removeImage(const std::filesystem::path& folder, const std::filesystem::path& relative)
{
    if (!isInsidePath(relative))
        return {false, std::string(notInside)};
    FileDescriptor current(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0)
        return {false, errnoText(errno)};
    const std::vector<std::filesystem::path> parts(relative.begin(), relative.end());
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == ".")
            continue;
        struct stat status {};
        if (::fstatat(current.get(), parts[i].c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Removal{true, {}} : Removal{false, errnoText(errno)};
        if (S_ISLNK(status.st_mode))
            return {false, std::string(notInside)};
        if (!S_ISDIR(status.st_mode))
            return {true, {}}; // a file where a folder would be: no image can be there
        const int next = ::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return errno == ENOENT ? Removal{true, {}} : Removal{false, errnoText(errno)};
        current.reset(next);
    }
    const char* name = parts.back().c_str();
    struct stat status {};
    if (::fstatat(current.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Removal{true, {}} : Removal{false, errnoText(errno)};
    if (!S_ISREG(status.st_mode))
        return {false, "not a regular file"};
    if (::unlinkat(current.get(), name, 0) != 0 && errno != ENOENT)
        return {false, errnoText(errno)};
    return {true, {}};
}

// Deletes the folder with everything in it. A folder already gone says nothing; one that cannot be
// deleted, or is no longer a folder (a link would lead outside), is logged.
void removeLogFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    if (error) {
        logFailure(folder, error.message());
        return;
    }
    if (status.type() != std::filesystem::file_type::directory) {
        logFailure(folder, "not a folder");
        return;
    }
    std::filesystem::remove_all(folder, error);
    if (error)
        logFailure(folder, error.message());
}

// Removes a day folder of images that holds nothing more (or only ".DS_Store" entries).
void removeIfEmpty(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::symlink_status(folder, error).type() != std::filesystem::file_type::directory)
        return;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename() != ".DS_Store")
            return;
        leftovers.push_back(entry->path());
    }
    if (error)
        return;
    for (const auto& leftover : leftovers)
        std::filesystem::remove(leftover, error);
    std::filesystem::remove(folder, error);
}

bool isDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int toNumber(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// The date a log folder is named by: "yyyy-MM-dd" of a date that exists.
std::optional<DayRange::Date> logFolderDate(std::string_view name)
{
    if (name.size() != 10 || name[4] != '-' || name[7] != '-')
        return std::nullopt;
    const std::string_view year = name.substr(0, 4);
    const std::string_view month = name.substr(5, 2);
    const std::string_view day = name.substr(8, 2);
    if (!isDigits(year) || !isDigits(month) || !isDigits(day))
        return std::nullopt;
    const DayRange::Date date{toNumber(year), toNumber(month), toNumber(day)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1
        || date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

bool isBefore(const DayRange::Date& a, const DayRange::Date& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The images cleared in one write transaction: a pass over a year of images takes the writer a few
// hundred times, not once per image, and each turn stays short enough for a span waiting behind it.
constexpr std::size_t imageBatchSize = 100;

} // namespace

Retention::Retention(ScreenshotStore screenshots, std::filesystem::path dataDirectory, TimeZone calendar)
    : m_screenshots(std::move(screenshots))
    , m_dataDirectory(std::move(dataDirectory))
    , m_calendar(std::move(calendar))
{
}

RetentionPlan Retention::plan(RetentionCategory category, std::int64_t days, Instant now)
{
    if (days < 1)
        return RetentionPlan{.category = category};
    if (category == RetentionCategory::summaryLogs)
        return planLogs(days, now);
    return planImages(category, days, now);
}

RetentionPlan Retention::planImages(RetentionCategory category, std::int64_t days, Instant now)
{
    const Instant cutoff = now - Seconds(static_cast<double>(days) * 86400);
    const ScreenshotKind kind =
        category == RetentionCategory::markedMoments ? ScreenshotKind::marked : ScreenshotKind::periodic;
    RetentionPlan plan{.category = category};
    for (const Screenshot& shot : m_screenshots.doneWithImages(kind, cutoff)) {
        const std::filesystem::path relative(*shot.path);
        if (isInsidePath(relative))
            plan.candidates.push_back({shot.id, m_dataDirectory / relative});
    }
    return plan;
}

RetentionPlan Retention::planLogs(std::int64_t days, Instant now) const
{
    RetentionPlan plan{.category = RetentionCategory::summaryLogs};
    if (days > longestLogPeriodDays)
        return plan;
    DayRange::Date cutoff;
    try {
        cutoff = DayRange::containing(now, 0, m_calendar).adding(-static_cast<int>(days)).day();
    } catch (const std::out_of_range&) {
        return plan;
    }
    const std::filesystem::path logs = m_dataDirectory / DataDirectory::summaryRunsFolder;
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(logs, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error)
        return plan;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const auto date = logFolderDate(name);
        if (!date || !isBefore(*date, cutoff))
            continue;
        std::error_code ignored;
        if (std::filesystem::symlink_status(logs / name, ignored).type() == std::filesystem::file_type::directory)
            plan.candidates.push_back({std::nullopt, logs / name});
    }
    return plan;
}

int Retention::execute(const RetentionPlan& plan)
{
    int count = 0;
    std::map<std::int64_t, std::filesystem::path> planned; // of the images, by row
    for (const RetentionPlan::Candidate& candidate : plan.candidates) {
        if (candidate.recordId) {
            planned.emplace(*candidate.recordId, candidate.path);
            continue;
        }
        // Counted whatever became of it: the count tells the caller the pass acted on something.
        removeLogFolder(candidate.path);
        ++count;
    }
    std::set<std::filesystem::path> imageFolders;
    std::vector<std::int64_t> batch;
    const auto clearBatch = [&] {
        count += static_cast<int>(
            m_screenshots
                .clearPaths(batch,
                            [&](std::int64_t id, const std::string& stored) {
                                const std::filesystem::path relative(stored);
                                const Removal removal = removeImage(m_dataDirectory, relative);
                                if (!removal.gone) {
                                    logFailure(planned.at(id), removal.failure);
                                    return false;
                                }
                                if (relative.has_parent_path())
                                    imageFolders.insert(m_dataDirectory / relative.parent_path());
                                return true;
                            })
                .size());
        batch.clear();
    };
    for (const RetentionPlan::Candidate& candidate : plan.candidates) {
        if (!candidate.recordId)
            continue;
        batch.push_back(*candidate.recordId);
        if (batch.size() == imageBatchSize)
            clearBatch();
    }
    if (!batch.empty())
        clearBatch();
    for (const auto& folder : imageFolders)
        removeIfEmpty(folder);
    return count;
}

int Retention::run(RetentionCategory category, std::int64_t days, Instant now)
{
    return execute(plan(category, days, now));
}

} // namespace quillmere
