#pragma once

#include <exception>

namespace quillmere {

// A failure of the screen capturer itself; what() is the text the user sees.
class CaptureError : public std::exception {
public:
    enum class Kind {
        noDisplay,
        encodingFailed,
    };

    explicit CaptureError(Kind kind);

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

    friend bool operator==(const CaptureError& a, const CaptureError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillmere
