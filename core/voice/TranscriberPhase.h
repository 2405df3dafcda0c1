#pragma once

#include <optional>
#include <string>

namespace quillmere {

// What a live transcription reports besides text.
struct TranscriberPhase {
    enum class Kind {
        downloading,  // the locale's model is being downloaded; `fraction` when known
        unavailable,  // the session cannot transcribe; `message` says why
        transcribing, // audio is being fed to the recogniser
    };

    Kind kind = Kind::transcribing;
    std::optional<double> fraction;
    std::string message;

    static TranscriberPhase downloading(std::optional<double> fraction = std::nullopt) { return {Kind::downloading, fraction, {}}; }
    static TranscriberPhase unavailable(std::string message) { return {Kind::unavailable, std::nullopt, std::move(message)}; }
    static TranscriberPhase transcribing() { return {Kind::transcribing, std::nullopt, {}}; }

    bool operator==(const TranscriberPhase&) const = default;
};

} // namespace quillmere
