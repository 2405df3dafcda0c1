#include "core/search/Contact.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/OffsetZone.h"

namespace quillmere {

std::string Contact::id() const
{
    return std::string(channelText(channel)) + "|" + person + "|" + std::to_string(epochMilliseconds(start));
}

double Contact::duration() const
{
    return (end - start).count();
}

TimeZone Contact::timeZone(const TimeZone& currentZone) const
{
    return offsetZone(tzOffset, currentZone);
}

std::string_view Contact::channelText(Channel channel)
{
    return channel == Channel::chat ? "chat" : "call";
}

std::optional<Contact::Channel> Contact::channelFromText(std::string_view text)
{
    if (text == "chat")
        return Channel::chat;
    if (text == "call")
        return Channel::call;
    return std::nullopt;
}

} // namespace quillmere
