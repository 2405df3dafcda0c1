#include "core/day/DiskUsage.h"

#include "core/day/ForEachRegularFile.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"

#include <optional>
#include <utility>

namespace quillmere {

namespace {

std::optional<DiskUsage::Category> categoryOf(const std::filesystem::path& relative)
{
    const auto first = relative.begin();
    if (first == relative.end())
        return std::nullopt;
    if (*first == DataDirectory::shotsFolder)
        return DiskUsage::Category::screenshots;
    if (*first == DataDirectory::markedFolder)
        return DiskUsage::Category::markedMoments;
    if (*first == DataDirectory::summaryRunsFolder)
        return DiskUsage::Category::summaryLogs;
    if (std::next(first) == relative.end() && first->string().starts_with(AppDatabase::fileName))
        return DiskUsage::Category::database;
    return std::nullopt;
}

} // namespace

std::string_view DiskUsage::categoryText(Category category)
{
    switch (category) {
    case Category::screenshots:
        return "screenshots";
    case Category::markedMoments:
        return "markedMoments";
    case Category::database:
        return "database";
    case Category::summaryLogs:
        return "summaryLogs";
    }
    return "screenshots";
}

DiskUsage::DiskUsage(std::map<Category, std::int64_t> bytes, std::int64_t total)
    : m_bytes(std::move(bytes))
    , m_total(total)
{
}

DiskUsage DiskUsage::calculate(const std::filesystem::path& dataDirectory, std::stop_token cancel)
{
    DiskUsage usage;
    bool cancelled = false;
    forEachRegularFile(dataDirectory, [&](const std::filesystem::path& file, std::int64_t size) {
        if (cancelled || cancel.stop_requested()) {
            cancelled = true;
            return;
        }
        usage.m_total += size;
        // The walk builds every path from the folder's, so the rest is the file's place inside it.
        if (const auto category = categoryOf(file.lexically_relative(dataDirectory)))
            usage.m_bytes[*category] += size;
    });
    if (cancelled || cancel.stop_requested())
        throw Cancelled();
    return usage;
}

std::int64_t DiskUsage::operator[](Category category) const
{
    const auto found = m_bytes.find(category);
    return found == m_bytes.end() ? 0 : found->second;
}

} // namespace quillmere
