#pragma once

#include "core/voice/VoiceNoteTranscription.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace quillmere {

class AppDatabase;

// Turns every stored voice note with a final state into a written note, at every start: a transcribed
// one becomes a note with its transcript (and its audio is deleted after the commit), a failed one a
// note titled "Voice note without transcript" that names the kept audio. Notes still transcribing stay.
class VoiceNoteConversion {
public:
    static constexpr std::string_view untranscribedTitle = "Voice note without transcript";

    // Recovery, then conversion; returns the number of converted rows. Database errors are thrown; rows
    // converted before one stay converted.
    static int run(const std::shared_ptr<AppDatabase>& db, const std::filesystem::path& dataDirectory,
                   const VoiceNoteTranscription::Transcribe& transcribe);
    static int convertAll(const std::shared_ptr<AppDatabase>& db, const std::filesystem::path& dataDirectory);
};

} // namespace quillmere
