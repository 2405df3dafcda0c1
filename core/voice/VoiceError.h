#pragma once

#include <exception>
#include <string>

namespace quillmere {

// The errors of voice work, with the texts the user sees.
class VoiceError : public std::exception {
public:
    enum class Case { modelUnavailable, noInput, fileMissing, finishTimedOut };

    static VoiceError modelUnavailable(std::string locale);
    // "No audio input available", followed by the sound system's reason when it gave one.
    static VoiceError noInput(const std::string& reason = {});
    static VoiceError fileMissing();
    // A transcription that did not settle the rest of its audio in the time it was given.
    static VoiceError finishTimedOut();

    Case kind() const { return m_case; }
    // The locale of `modelUnavailable`.
    const std::string& locale() const { return m_locale; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    VoiceError(Case kind, std::string locale, std::string text);

    Case m_case;
    std::string m_locale;
    std::string m_text;
};

} // namespace quillmere
