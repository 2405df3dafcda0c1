#pragma once

#include "app/voice/VoiceRecordingModel.h"
#include "core/base/Time.h"

#include <QString>

#include <array>
#include <optional>

namespace quillmere {

// The texts and measures of the dictation capsule, apart from its drawing.
namespace DictationCapsuleText {

// What the recogniser is doing, when it is worth a word; `warning` texts are drawn in orange. `help`
// says what the user can do about it, when there is something.
struct PhaseText {
    QString text;
    bool warning = false;
    QString help;

    friend bool operator==(const PhaseText&, const PhaseText&) = default;
};

// "Downloading model 50 %…", "Switching…", "Transcription unavailable" (with where speech models are
// installed as its help); none while recording.
std::optional<PhaseText> phase(const VoiceRecordingModel::Phase& phase);
// Minutes and two-digit seconds since `startedAt` ("0:00" before it).
QString elapsed(Instant startedAt, Instant now);
// The language being transcribed, named for the switch button.
QString currentLanguage(const VoiceRecordingModel& model);
// "Switch to <the other language> (Ctrl+L)".
QString switchHelp(const VoiceRecordingModel& model);
// The heights of the level meter's five bars, 4 to 16 px; the middle bar reacts most.
std::array<double, 5> barHeights(float level);

} // namespace DictationCapsuleText

} // namespace quillmere
