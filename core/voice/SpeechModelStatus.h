#pragma once

#include <optional>

namespace quillmere {

// The state of one locale's speech model. Two `downloading` values are equal when both fractions are
// absent or both are present and equal.
struct SpeechModelStatus {
    enum class Kind { downloading, installed, missing, unsupported };

    Kind kind = Kind::unsupported;
    std::optional<double> fraction; // of `downloading`, when known

    static SpeechModelStatus downloading(std::optional<double> fraction = std::nullopt) { return {Kind::downloading, fraction}; }
    static SpeechModelStatus installed() { return {Kind::installed, std::nullopt}; }
    static SpeechModelStatus missing() { return {Kind::missing, std::nullopt}; }
    static SpeechModelStatus unsupported() { return {Kind::unsupported, std::nullopt}; }

    bool operator==(const SpeechModelStatus&) const = default;
};

} // namespace quillmere
