#include "tests/support/SpanText.h"

#include <cstdio>

namespace quillmere::test {

namespace {

std::string secondsAfter(Instant instant, Instant origin)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", (instant - origin).count());
    return text;
}

} // namespace

std::string spanText(const FocusSpan& span, Instant origin)
{
    std::string text = span.state.bundleId + " " + secondsAfter(span.startedAt, origin) + "-";
    if (!span.endedAt)
        return text + " open, seen " + secondsAfter(span.lastSeenAt, origin);
    text += secondsAfter(*span.endedAt, origin) + " "
        + (span.endReason ? std::string(endReasonText(*span.endReason)) : std::string("?"));
    // A closed span is last seen at its end; say so only when it is not.
    if (span.lastSeenAt != *span.endedAt)
        text += ", seen " + secondsAfter(span.lastSeenAt, origin);
    return text;
}

std::vector<std::string> spanTexts(const std::vector<FocusSpan>& spans, Instant origin)
{
    std::vector<std::string> texts;
    for (const FocusSpan& span : spans)
        texts.push_back(spanText(span, origin));
    return texts;
}

} // namespace quillmere::test
