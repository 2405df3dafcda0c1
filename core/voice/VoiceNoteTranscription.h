#pragma once

#include "core/voice/VoiceNote.h"

#include <filesystem>
#include <functional>
#include <string>

namespace quillmere {

class VoiceNoteStore;

// Transcribes stored voice notes whose transcription never completed and records the outcome in their rows.
class VoiceNoteTranscription {
public:
    // (audio file, locale) → the transcript; throws on failure (VoiceTranscriber::transcribe in the app).
    using Transcribe = std::function<std::string(const std::filesystem::path& file, const std::string& locale)>;

    // Transcribes one note in `locale`: done with the transcript, or failed with the error's text
    // ("Audio file missing" when the note has no audio file inside the data folder). Never throws.
    static void run(const VoiceNote& note, const std::string& locale, VoiceNoteStore& store, const std::filesystem::path& dataDirectory,
                    const Transcribe& transcribe);
    // Transcribes every note still transcribing, one after another, each in its own locale; returns how
    // many there were. Throws only when they cannot be listed (then nothing is transcribed).
    static int recover(VoiceNoteStore& store, const std::filesystem::path& dataDirectory, const Transcribe& transcribe);
};

} // namespace quillmere
