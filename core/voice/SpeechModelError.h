#pragma once

#include <exception>

namespace quillmere {

// A speech model that could not be installed; nothing of it is installed then.
class SpeechModelError : public std::exception {
public:
    enum class Case { downloadFailed, fileMismatch, installFailed };

    explicit SpeechModelError(Case kind)
        : m_case(kind)
    {
    }

    Case kind() const { return m_case; }
    const char* what() const noexcept override;

private:
    Case m_case;
};

} // namespace quillmere
