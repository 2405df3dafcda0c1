#include "core/llm/PromptsFileError.h"

namespace quillmere {

PromptsFileError::PromptsFileError(Kind kind)
    : m_kind(kind)
{
}

const char* PromptsFileError::what() const noexcept
{
    switch (m_kind) {
    case Kind::notPromptsFile:
        return "The file is not a Quillmere prompts file.";
    case Kind::newerVersion:
        return "The file is from a newer version of Quillmere.";
    case Kind::empty:
        return "The file contains no prompts.";
    }
    return "The file is not a Quillmere prompts file.";
}

} // namespace quillmere
