#include "core/notes/NativeMessagingError.h"

#include <utility>

namespace quillmere {

NativeMessagingError::NativeMessagingError(Case kind, std::uint64_t expected, std::uint64_t got, std::uint64_t limit,
                                           std::string text)
    : m_case(kind)
    , m_expected(expected)
    , m_got(got)
    , m_limit(limit)
    , m_text(std::move(text))
{
}

NativeMessagingError NativeMessagingError::truncatedLength()
{
    return {Case::truncatedLength, 0, 0, 0, "Message length missing"};
}

NativeMessagingError NativeMessagingError::truncatedBody(std::uint64_t expected, std::uint64_t got)
{
    return {Case::truncatedBody, expected, got, 0,
            "Message ended after " + std::to_string(got) + " of " + std::to_string(expected) + " bytes"};
}

NativeMessagingError NativeMessagingError::tooLong(std::uint64_t expected, std::uint64_t limit)
{
    return {Case::tooLong, expected, 0, limit,
            "Message of " + std::to_string(expected) + " bytes is longer than the limit of " + std::to_string(limit)
                + " bytes"};
}

} // namespace quillmere
