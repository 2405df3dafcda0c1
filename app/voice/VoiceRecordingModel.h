#pragma once

#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"
#include "core/voice/LiveTranscript.h"
#include "core/voice/TranscriberPhase.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// The live state of one running dictation: the language being transcribed, the text so far, what the
// recogniser is doing and the microphone level. The dictation feeds it, the views observe it; each
// change signal fires only when the value really changed. Also switches between the user's two
// dictation languages. Main thread only.
class VoiceRecordingModel final : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind {
            downloading, // the language's speech model is being downloaded; `fraction` 0 to 1 when known
            recording,   // audio is recorded and transcribed
            switching,   // just switched language: the text still belongs to the old one
            unavailable, // no speech model can be had for the language
        };

        Kind kind = Kind::recording;
        std::optional<double> fraction;

        static Phase downloading(std::optional<double> fraction = std::nullopt) { return {Kind::downloading, fraction}; }
        static Phase recording() { return {Kind::recording, std::nullopt}; }
        static Phase switching() { return {Kind::switching, std::nullopt}; }
        static Phase unavailable() { return {Kind::unavailable, std::nullopt}; }

        // Same kind and, while downloading, both fractions absent or numerically equal (NaN never is).
        friend bool operator==(const Phase& a, const Phase& b);
    };

    // The two dictation languages from the settings, as locale identifiers.
    struct Locales {
        std::string primary;
        std::string secondary;
    };

    // How long a switch waits for the first text in the new language before it drops the old text.
    static constexpr Seconds settlingTime{3.0};

    // `startedAt` is the recording's own start; the language starts as the primary one, the text
    // empty, the phase `recording`, the level 0. `mainLoop` runs the settling timers and must outlive
    // the model; a timer still running ends with the model.
    VoiceRecordingModel(Instant startedAt, Locales locales, MainLoop& mainLoop, QObject* parent = nullptr);

    Instant startedAt() const { return m_startedAt; }
    const Locales& locales() const { return m_locales; }
    // Counts the language switches; a settling timer acts only while it has not moved.
    std::int64_t switchToken() const { return m_switchToken; }

    const std::string& locale() const { return m_locale; }
    void setLocale(std::string locale);
    const LiveTranscript& transcript() const { return m_transcript; }
    void setTranscript(LiveTranscript transcript);
    const Phase& phase() const { return m_phase; }
    void setPhase(Phase phase);
    float level() const { return m_level; }
    void setLevel(float level);

    // Takes what the transcriber reports: a download or an unavailable model shows as such (the message
    // is not kept); `transcribing` returns to `recording`, except during a switch, which ends only with
    // the first text in the new language or when the settling time runs out.
    void apply(const TranscriberPhase& phase);
    // Moves to the secondary language from the primary one and to the primary from any other, enters
    // `switching` and starts the settling timer: if no text in the new language has ended the switch
    // after `settlingTime`, the old text is dropped and the phase returns to `recording`. The caller
    // restarts the transcriber in the new language.
    void switchLanguage();

Q_SIGNALS:
    void localeChanged();
    void transcriptChanged();
    void phaseChanged();
    void levelChanged();

private:
    void settle(std::int64_t token);

    Instant m_startedAt;
    Locales m_locales;
    MainLoop& m_mainLoop;
    std::string m_locale;
    LiveTranscript m_transcript;
    Phase m_phase;
    float m_level = 0;
    std::int64_t m_switchToken = 0;
    Subscription m_settling;
};

} // namespace quillmere
