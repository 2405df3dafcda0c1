#include "app/shell/OverviewDictationField.h"

#include "app/overview/OverviewModel.h"

namespace quillmere {

OverviewDictationField::OverviewDictationField(OverviewModel& overview)
    : m_overview(overview)
{
}

void OverviewDictationField::beginSearchDictation(std::shared_ptr<VoiceRecordingModel> model)
{
    // The controller's session holds the dictation until it has ended here.
    m_overview.beginSearchDictation(model.get());
}

void OverviewDictationField::endSearchDictation(const std::optional<std::string>& text, bool submit)
{
    m_overview.endSearchDictation(text, submit);
}

const VoiceRecordingModel* OverviewDictationField::searchDictation() const
{
    return m_overview.searchDictation();
}

} // namespace quillmere
