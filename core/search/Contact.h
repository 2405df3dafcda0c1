#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// One occasion with one person: a run of Teams chat windows with them in front, or a call.
struct Contact {
    enum class Channel { chat, call };

    std::string person{}; // as given to the contacts builder
    Channel channel = Channel::chat;
    Instant start{};                           // chat: the first span's start; call: the meeting's start
    Instant end{};                             // chat: the run's latest end; call: its end or last heartbeat
    std::int64_t tzOffset = 0;                 // seconds east of UTC at the start
    std::string dayKey{};                      // of the user's day that holds `start`
    std::vector<std::int64_t> spanIds{};       // chat: the run's spans in time order; call: empty
    std::optional<std::int64_t> meetingId{};   // call only
    std::optional<std::string> meetingTitle{}; // call only

    // The channel's text, the person and the start's epoch milliseconds, joined by "|".
    std::string id() const;
    // Seconds from start to end.
    double duration() const;
    // The zone at `tzOffset`; `currentZone` when no zone has that offset.
    TimeZone timeZone(const TimeZone& currentZone) const;

    // "chat" or "call".
    static std::string_view channelText(Channel channel);
    static std::optional<Channel> channelFromText(std::string_view text);

    friend bool operator==(const Contact&, const Contact&) = default;
};

} // namespace quillmere
