#pragma once

#include "core/base/Time.h"
#include "core/tracking/FocusSpan.h"

#include <string>
#include <vector>

namespace quillmere::test {

// A span as one readable line, its instants in seconds after `origin`:
// "org.gnome.TextEditor 0-10 switch" for a closed span, "org.gnome.TextEditor 30- open, seen 60" for an open one.
std::string spanText(const FocusSpan& span, Instant origin);
std::vector<std::string> spanTexts(const std::vector<FocusSpan>& spans, Instant origin);

} // namespace quillmere::test
