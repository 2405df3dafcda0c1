#include "app/notes/DictationCapsuleText.h"

#include "app/voice/LanguageName.h"
#include "app/voice/SpeechModelHint.h"

#include <algorithm>
#include <cmath>

namespace quillmere::DictationCapsuleText {

namespace {

// The current language and the other one of the pair.
std::pair<std::string, std::string> languages(const VoiceRecordingModel& model)
{
    const std::string& current = model.locale();
    const auto& pair = model.locales();
    return {current, current == pair.primary ? pair.secondary : pair.primary};
}

} // namespace

std::optional<PhaseText> phase(const VoiceRecordingModel::Phase& phase)
{
    using Kind = VoiceRecordingModel::Phase::Kind;
    switch (phase.kind) {
    case Kind::downloading: {
        QString text = QStringLiteral("Downloading model");
        if (phase.fraction && std::isfinite(*phase.fraction))
            text += QStringLiteral(" %1 %").arg(static_cast<long long>(std::round(100.0 * *phase.fraction)));
        return PhaseText{text + QStringLiteral("…"), false, {}};
    }
    case Kind::recording: return std::nullopt;
    case Kind::switching: return PhaseText{QStringLiteral("Switching…"), false, {}};
    case Kind::unavailable:
        return PhaseText{QStringLiteral("Transcription unavailable"), true,
                         QString::fromUtf8(speechModelHint.data(), static_cast<qsizetype>(speechModelHint.size()))};
    }
    return std::nullopt;
}

QString elapsed(Instant startedAt, Instant now)
{
    const auto seconds = static_cast<long long>(std::max(0.0, std::floor((now - startedAt).count())));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString currentLanguage(const VoiceRecordingModel& model)
{
    const auto [current, other] = languages(model);
    return QString::fromStdString(languageName(current, other));
}

QString switchHelp(const VoiceRecordingModel& model)
{
    const auto [current, other] = languages(model);
    return QStringLiteral("Switch to %1 (Ctrl+L)").arg(QString::fromStdString(languageName(other, current)));
}

std::array<double, 5> barHeights(float level)
{
    constexpr std::array<double, 5> weights{0.6, 0.85, 1.0, 0.85, 0.6};
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(static_cast<double>(level), 0.0, 1.0);
    std::array<double, 5> heights{};
    for (std::size_t i = 0; i < weights.size(); ++i)
        heights[i] = std::min(clamped * weights[i] * 1.2, 1.0) * 12.0 + 4.0;
    return heights;
}

} // namespace quillmere::DictationCapsuleText
