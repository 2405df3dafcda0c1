#pragma once

#include <exception>

namespace quillmere {

// A voice audio file that cannot be written or read.
class AudioFileError : public std::exception {
public:
    enum class Case { cannotCreate, cannotWrite, cannotOpen, noAudio, cannotDecode };

    explicit AudioFileError(Case kind)
        : m_case(kind)
    {
    }

    Case kind() const { return m_case; }
    const char* what() const noexcept override;

private:
    Case m_case;
};

} // namespace quillmere
