#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace quillmere {

// Why no message could be read from the browser's stream.
class NativeMessagingError : public std::exception {
public:
    enum class Case {
        truncatedLength, // "Message length missing"
        truncatedBody,   // "Message ended after <got> of <expected> bytes"
        tooLong,         // "Message of <expected> bytes is longer than the limit of <limit> bytes"
    };

    static NativeMessagingError truncatedLength();
    static NativeMessagingError truncatedBody(std::uint64_t expected, std::uint64_t got);
    static NativeMessagingError tooLong(std::uint64_t expected, std::uint64_t limit);

    Case kind() const { return m_case; }
    // The announced body length (0 for truncatedLength).
    std::uint64_t expected() const { return m_expected; }
    // The body bytes received before the stream ended (truncatedBody only).
    std::uint64_t got() const { return m_got; }
    // The longest body the reader takes (tooLong only).
    std::uint64_t limit() const { return m_limit; }
    const char* what() const noexcept override { return m_text.c_str(); }

    friend bool operator==(const NativeMessagingError& a, const NativeMessagingError& b)
    {
        return a.m_case == b.m_case && a.m_expected == b.m_expected && a.m_got == b.m_got && a.m_limit == b.m_limit;
    }

private:
    NativeMessagingError(Case kind, std::uint64_t expected, std::uint64_t got, std::uint64_t limit, std::string text);

    Case m_case;
    std::uint64_t m_expected;
    std::uint64_t m_got;
    std::uint64_t m_limit;
    std::string m_text;
};

} // namespace quillmere
