#include "app/overview/ScreenshotFile.h"

#include "core/storage/StoredPath.h"

#include <algorithm>
#include <system_error>

namespace quillmere {

namespace {

bool isBelow(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const auto [inFolder, inFile] = std::ranges::mismatch(folder, file);
    return inFolder == folder.end() && inFile != file.end();
}

} // namespace

std::optional<std::filesystem::path> screenshotFile(const DayScreenshot& shot,
                                                    const std::optional<std::filesystem::path>& dataDirectory)
{
    if (!shot.path || !dataDirectory)
        return std::nullopt;
    const auto file = StoredPath::resolve(*dataDirectory, *shot.path);
    if (!file)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(*dataDirectory, error);
    if (error || !(isBelow(base / "shots", *file) || isBelow(base / "marked", *file)))
        return std::nullopt;
    if (!std::filesystem::is_regular_file(*file, error))
        return std::nullopt;
    return file;
}

} // namespace quillmere
