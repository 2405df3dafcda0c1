#pragma once

#include "app/overview/OverviewWindow.h"

namespace quillmere {
class OverviewHost;
class OverviewModel;
} // namespace quillmere

namespace quillmere::test {

// The overview window's parts as the program builds them: the real inspector, pages and search views.
OverviewWindow::Parts overviewWindowParts(OverviewModel& model, OverviewHost& host);

} // namespace quillmere::test
