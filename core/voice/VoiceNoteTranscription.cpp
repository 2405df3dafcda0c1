#include "core/voice/VoiceNoteTranscription.h"

#include "core/storage/StoredPath.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceNoteStore.h"

namespace quillmere {

void VoiceNoteTranscription::run(const VoiceNote& note, const std::string& locale, VoiceNoteStore& store,
                                 const std::filesystem::path& dataDirectory, const Transcribe& transcribe)
{
    std::string error;
    try {
        const auto file = note.audioPath ? StoredPath::resolve(dataDirectory, *note.audioPath) : std::nullopt;
        std::error_code missing;
        if (!file || !std::filesystem::is_regular_file(*file, missing))
            throw VoiceError::fileMissing();
        const auto transcript = transcribe(*file, locale);
        store.setTranscript(note.id, transcript, locale);
        return;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    try {
        store.setFailed(note.id, error);
    } catch (const std::exception&) {
        // The note stays transcribing and is tried again at the next start.
    }
}

int VoiceNoteTranscription::recover(VoiceNoteStore& store, const std::filesystem::path& dataDirectory, const Transcribe& transcribe)
{
    const auto notes = store.transcribing();
    for (const auto& note : notes)
        run(note, note.locale, store, dataDirectory, transcribe);
    return static_cast<int>(notes.size());
}

} // namespace quillmere
