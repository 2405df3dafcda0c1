#include "core/digests/PageDigestInput.h"

#include "core/base/DayRange.h"
#include "core/base/Sha256.h"
#include "core/digests/LogBuilder.h"

namespace quillmere {

namespace {

std::string clippingTime(const Clip& clip, const TimeZone& calendar)
{
    // Calendar dates, not the user's days: a day start of 0 makes each day a date of the calendar.
    const DayRange first = DayRange::containing(clip.firstClippedAt, 0, calendar);
    std::string text = first.string(clip.firstClippedAt, "EEE d MMM yyyy HH:mm");
    if (clip.clippedAt > clip.firstClippedAt) {
        const bool sameDate = DayRange::containing(clip.clippedAt, 0, calendar).day() == first.day();
        text += ", updated " + first.string(clip.clippedAt, sameDate ? "HH:mm" : "EEE d MMM HH:mm");
    }
    return text;
}

} // namespace

PageDigestInput::PageDigestInput(const Clip& clip, const TimeZone& calendar)
    : title(LogBuilder::collapsed(clip.title))
    , url(clip.url)
    , time(clippingTime(clip, calendar))
    , content(clip.content)
{
}

std::vector<PromptTemplate::Value> PageDigestInput::values() const
{
    return {{"title", "Title", title}, {"url", "URL", url}, {"time", "Clipped", time}, {"content", "Content", content}};
}

std::string PageDigestInput::render(std::string_view templateText) const
{
    return PromptTemplate::renderAppendingMissing(templateText, values());
}

std::string PageDigestInput::fingerprint() const
{
    const char separator = '\x1f';
    return hexDigits(sha256(title + separator + url + separator + content));
}

} // namespace quillmere
