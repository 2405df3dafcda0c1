#pragma once

#include <exception>
#include <string>

namespace quillmere {

// Failures of the X11 layer.
class X11Error : public std::exception {
public:
    enum class Case {
        cannotConnect,    // "Cannot connect to the X display"
        cannotReadScreen, // "Cannot read the screen image"
    };

    X11Error(Case errorCase, std::string display);

    Case errorCase() const { return m_case; }
    // The display name that was tried (empty: the DISPLAY variable).
    const std::string& display() const { return m_display; }
    const char* what() const noexcept override;

private:
    Case m_case;
    std::string m_display;
};

} // namespace quillmere
