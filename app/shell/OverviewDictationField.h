#pragma once

#include "app/voice/SearchDictationField.h"

namespace quillmere {

class OverviewModel;

// The overview's search field as the dictation controller sees it. It keeps nothing itself: the
// running dictation and the text from before it live in the overview model, so a late finish of an
// older session is told apart by the dictation the model still shows.
class OverviewDictationField final : public SearchDictationField {
public:
    explicit OverviewDictationField(OverviewModel& overview);

    void beginSearchDictation(std::shared_ptr<VoiceRecordingModel> model) override;
    void endSearchDictation(const std::optional<std::string>& text, bool submit) override;
    const VoiceRecordingModel* searchDictation() const override;

private:
    OverviewModel& m_overview;
};

} // namespace quillmere
