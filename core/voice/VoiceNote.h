#pragma once

#include "core/base/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// Stored as "transcribing", "done" and "failed"; any other stored text reads as failed.
enum class VoiceNoteState { transcribing, done, failed };

std::string_view storedText(VoiceNoteState state);
VoiceNoteState voiceNoteStateFromStored(std::string_view text);

// One row of `voice_notes`.
struct VoiceNote {
    std::int64_t id = 0;
    Instant startedAt;
    Instant endedAt;
    int tzOffset = 0;
    std::optional<std::string> audioPath; // relative to the data folder, under "voice"
    std::string locale;
    std::string transcript;
    VoiceNoteState state = VoiceNoteState::transcribing;
    bool edited = false;
    std::optional<std::string> error;

    bool operator==(const VoiceNote&) const = default;
};

} // namespace quillmere
