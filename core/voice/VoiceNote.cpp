#include "core/voice/VoiceNote.h"

namespace quillmere {

std::string_view storedText(VoiceNoteState state)
{
    switch (state) {
    case VoiceNoteState::transcribing:
        return "transcribing";
    case VoiceNoteState::done:
        return "done";
    case VoiceNoteState::failed:
        return "failed";
    }
    return "failed";
}

VoiceNoteState voiceNoteStateFromStored(std::string_view text)
{
    if (text == "transcribing")
        return VoiceNoteState::transcribing;
    if (text == "done")
        return VoiceNoteState::done;
    return VoiceNoteState::failed;
}

} // namespace quillmere
