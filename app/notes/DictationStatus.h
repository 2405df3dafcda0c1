#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillmere {

class VoiceRecordingModel;

// What one note editor shows of dictation: the dictation running into it, whether it waits for the
// final text, and a short message about the last dictation that inserted nothing. Each field signals
// its own change, only when it really changed. Main thread only.
class DictationStatus final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Null when no dictation runs into the editor.
    const std::shared_ptr<VoiceRecordingModel>& dictation() const { return m_dictation; }
    void setDictation(std::shared_ptr<VoiceRecordingModel> dictation);
    // Recording has stopped and the final text is awaited; set by the app model, cleared by the editor.
    bool isFinishing() const { return m_finishing; }
    void setFinishing(bool finishing);
    const std::optional<QString>& message() const { return m_message; }
    void setMessage(std::optional<QString> message);

Q_SIGNALS:
    void dictationChanged();
    void finishingChanged();
    void messageChanged();

private:
    std::shared_ptr<VoiceRecordingModel> m_dictation;
    bool m_finishing = false;
    std::optional<QString> m_message;
};

} // namespace quillmere
