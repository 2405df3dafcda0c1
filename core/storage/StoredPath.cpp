#include "core/storage/StoredPath.h"

#include <algorithm>
#include <system_error>

namespace quillmere::StoredPath {

std::optional<std::filesystem::path> resolve(const std::filesystem::path& folder, std::string_view stored)
{
    const std::filesystem::path relative(stored);
    if (relative.empty() || relative.has_root_path())
        return std::nullopt;
    if (std::ranges::any_of(relative, [](const std::filesystem::path& part) { return part == ".."; }))
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return std::nullopt;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(base / relative, error);
    if (error)
        return std::nullopt;
    // Inside means below the folder: every part of the folder, then at least one more.
    const auto [inBase, inResolved] = std::ranges::mismatch(base, resolved);
    if (inBase != base.end() || inResolved == resolved.end())
        return std::nullopt;
    return resolved;
}

} // namespace quillmere::StoredPath
