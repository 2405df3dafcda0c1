#include "core/tracking/TeamsWindowTitles.h"

#include "core/platform/AppIdentity.h"

namespace quillmere::TeamsWindowTitles {

std::vector<std::string> current(ApplicationWindowTitles& windows)
{
    return windows.titles(AppIdentity::teamsBundleId);
}

} // namespace quillmere::TeamsWindowTitles
