#include "app/notes/MeetingStatusText.h"

#include "app/overview/ClockTime.h"

#include <cmath>

namespace quillmere {

QString formatElapsed(double seconds, bool withHours)
{
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    if (withHours)
        return QString::asprintf("%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

MeetingStatusText MeetingStatusText::at(Instant now, Instant start, std::optional<Instant> end,
                                        const MeetingDigestState& state, const TimeZone& zone,
                                        std::string_view localeId)
{
    using Kind = MeetingDigestState::Kind;
    if (!end)
        return {Mark::recording, QStringLiteral("Call running · ") + formatElapsed((now - start).count(), true),
                Tone::primary};
    const Instant graceEnd = *end + Seconds(graceSeconds);
    if (now < graceEnd)
        return {Mark::timer,
                QStringLiteral("Call ended ") + QString::fromStdString(formatClockTime(*end, zone, localeId)) +
                    QStringLiteral(" · ") + formatElapsed((graceEnd - now).count(), false) +
                    QStringLiteral(" left for notes and marked moments"),
                Tone::secondary};
    switch (state.kind) {
    case Kind::inProgress:
    case Kind::waiting:
        return {Mark::document, QStringLiteral("Digest is written when you close this window"), Tone::secondary};
    case Kind::queued:
        return {Mark::hourglass, QStringLiteral("Digest queued…"), Tone::secondary};
    case Kind::generating:
        return {Mark::progress, QStringLiteral("Writing digest…"), Tone::secondary};
    case Kind::ready:
        return {Mark::check, QStringLiteral("Digest ready"), Tone::secondary};
    case Kind::stale:
        return {Mark::warning,
                QStringLiteral("Notes changed — the digest is stale and is rewritten when you close this window"),
                Tone::orange};
    case Kind::none:
        return {Mark::document, QStringLiteral("No digest"), Tone::secondary};
    case Kind::failed:
        return {Mark::failure, QStringLiteral("Digest failed: ") + QString::fromStdString(state.message), Tone::red};
    }
    return {};
}

} // namespace quillmere
