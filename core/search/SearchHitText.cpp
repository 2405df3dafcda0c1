#include "core/search/SearchHitText.h"

#include "core/base/Text.h"

namespace quillmere {

std::string stripMarkdown(std::string_view text)
{
    static const Text::Regex headingMarkers("(?m)^\\s{0,3}#{1,6}\\s+");
    static const Text::Regex emphasisMarkers("\\*\\*|__|`");
    return emphasisMarkers.replaceAll(headingMarkers.replaceAll(text, ""), "");
}

} // namespace quillmere
