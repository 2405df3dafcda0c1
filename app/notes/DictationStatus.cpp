#include "app/notes/DictationStatus.h"

#include "app/voice/VoiceRecordingModel.h"

namespace quillmere {

void DictationStatus::setDictation(std::shared_ptr<VoiceRecordingModel> dictation)
{
    if (dictation == m_dictation)
        return;
    m_dictation = std::move(dictation);
    Q_EMIT dictationChanged();
}

void DictationStatus::setFinishing(bool finishing)
{
    if (finishing == m_finishing)
        return;
    m_finishing = finishing;
    Q_EMIT finishingChanged();
}

void DictationStatus::setMessage(std::optional<QString> message)
{
    if (message == m_message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

} // namespace quillmere
