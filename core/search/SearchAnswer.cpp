#include "core/search/SearchAnswer.h"

#include "core/search/Citations.h"

namespace quillmere {

std::string SearchAnswer::markdown() const
{
    return Citations::linked(text, static_cast<std::int64_t>(sources.size()));
}

} // namespace quillmere
