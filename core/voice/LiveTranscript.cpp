#include "core/voice/LiveTranscript.h"

namespace quillmere {

std::string LiveTranscript::join(std::string_view settled, std::string_view piece)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = piece.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::string(settled);
    const auto trimmed = piece.substr(first, piece.find_last_not_of(blanks) - first + 1);
    if (settled.empty())
        return std::string(trimmed);
    return std::string(settled) + " " + std::string(trimmed);
}

} // namespace quillmere
