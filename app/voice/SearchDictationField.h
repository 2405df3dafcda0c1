#pragma once

#include <memory>
#include <optional>
#include <string>

namespace quillmere {

class VoiceRecordingModel;

// The overview's side of a search-field dictation. Main thread only.
class SearchDictationField {
public:
    virtual ~SearchDictationField() = default;

    // Keeps the search text as it was and shows the dictation's live text in the field.
    virtual void beginSearchDictation(std::shared_ptr<VoiceRecordingModel> model) = 0;
    // Ends the dictation in the field: a non-empty text becomes the search text, else the text from
    // before comes back; the field takes the focus; with `submit` and a non-empty text the search runs.
    virtual void endSearchDictation(const std::optional<std::string>& text, bool submit) = 0;
    // The dictation the field shows, null when none.
    virtual const VoiceRecordingModel* searchDictation() const = 0;
};

} // namespace quillmere
