#include "app/voice/VoiceRecordingModel.h"

#include <utility>

namespace quillmere {

bool operator==(const VoiceRecordingModel::Phase& a, const VoiceRecordingModel::Phase& b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind != VoiceRecordingModel::Phase::Kind::downloading)
        return true;
    return a.fraction == b.fraction;
}

VoiceRecordingModel::VoiceRecordingModel(Instant startedAt, Locales locales, MainLoop& mainLoop, QObject* parent)
    : QObject(parent)
    , m_startedAt(startedAt)
    , m_locales(std::move(locales))
    , m_mainLoop(mainLoop)
    , m_locale(m_locales.primary)
{
}

void VoiceRecordingModel::setLocale(std::string locale)
{
    const bool changed = locale != m_locale;
    m_locale = std::move(locale);
    if (changed)
        Q_EMIT localeChanged();
}

void VoiceRecordingModel::setTranscript(LiveTranscript transcript)
{
    const bool changed = transcript != m_transcript;
    m_transcript = std::move(transcript);
    if (changed)
        Q_EMIT transcriptChanged();
}

void VoiceRecordingModel::setPhase(Phase phase)
{
    const bool changed = phase != m_phase;
    m_phase = phase;
    if (changed)
        Q_EMIT phaseChanged();
}

void VoiceRecordingModel::setLevel(float level)
{
    const bool changed = level != m_level; // a NaN on either side counts as a change
    m_level = level;
    if (changed)
        Q_EMIT levelChanged();
}

void VoiceRecordingModel::apply(const TranscriberPhase& phase)
{
    switch (phase.kind) {
    case TranscriberPhase::Kind::downloading:
        setPhase(Phase::downloading(phase.fraction));
        break;
    case TranscriberPhase::Kind::unavailable:
        setPhase(Phase::unavailable());
        break;
    case TranscriberPhase::Kind::transcribing:
        if (m_phase.kind != Phase::Kind::switching)
            setPhase(Phase::recording());
        break;
    }
}

void VoiceRecordingModel::switchLanguage()
{
    setLocale(m_locale == m_locales.primary ? m_locales.secondary : m_locales.primary);
    setPhase(Phase::switching());
    const std::int64_t token = ++m_switchToken;
    m_settling = m_mainLoop.once(settlingTime, [this, token] { settle(token); });
}

void VoiceRecordingModel::settle(std::int64_t token)
{
    if (token != m_switchToken || m_phase.kind != Phase::Kind::switching)
        return;
    setPhase(Phase::recording());
    setTranscript({});
}

} // namespace quillmere
