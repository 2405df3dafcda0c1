#include "core/voice/VoiceFiles.h"

#include "core/capture/ScreenshotFiles.h"

namespace quillmere {

std::string VoiceFiles::relativePath(Instant startedAt, const TimeZone& timeZone, int suffix, std::string_view folder)
{
    auto path = ScreenshotFiles::relativePath(startedAt, timeZone, suffix, folder);
    path.replace(path.size() - 4, 4, ".m4a");
    return path;
}

void VoiceFiles::clearDictation(const std::filesystem::path& dataDirectory)
{
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory / dictationFolder, ignored);
}

void VoiceFiles::removeWithEmptyFolders(const std::filesystem::path& file, const std::filesystem::path& root)
{
    std::error_code error;
    std::filesystem::remove(file, error);
    const auto top = root.lexically_normal();
    auto folder = file.parent_path().lexically_normal();
    while (true) {
        const auto inside = folder.lexically_relative(top);
        if (inside.empty() || *inside.begin() == "..")
            return;
        std::filesystem::directory_iterator entries(folder, error);
        if (error)
            return;
        for (const auto& entry : entries) {
            if (entry.path().filename() != ".DS_Store")
                return;
        }
        std::filesystem::remove_all(folder, error);
        if (folder == top)
            return;
        folder = folder.parent_path();
    }
}

} // namespace quillmere
