#pragma once

#include <exception>
#include <string>

namespace quillmere {

// The only failure of a model call. The kind tells the caller what to do with it.
class LLMError : public std::exception {
public:
    enum class Kind {
        transient, // may go away by itself: worth repeating later
        permanent, // repeating the same call will not help
        contextExceeded, // the request is too large for the server's context
    };

    LLMError(Kind kind, std::string message);
    static LLMError transient(std::string message) { return {Kind::transient, std::move(message)}; }
    static LLMError permanent(std::string message) { return {Kind::permanent, std::move(message)}; }
    static LLMError contextExceeded(std::string message) { return {Kind::contextExceeded, std::move(message)}; }

    Kind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }
    // The message itself, without prefix.
    const char* what() const noexcept override { return m_message.c_str(); }

    bool isTransient() const { return m_kind == Kind::transient; }
    // The server could not be reached or did not answer in time; judged by the message alone.
    bool isUnreachable() const;

    friend bool operator==(const LLMError& a, const LLMError& b)
    {
        return a.m_kind == b.m_kind && a.m_message == b.m_message;
    }

private:
    Kind m_kind;
    std::string m_message;
};

} // namespace quillmere
