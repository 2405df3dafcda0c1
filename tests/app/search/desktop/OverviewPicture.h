#pragma once

#include <functional>

class QWidget;

namespace quillmere::test {

// Saves the overview window's picture as `name` under the build's screenshots folder, once its
// thumbnails are decoded and drawn; `settle` turns the loops the window waits on.
void saveOverviewPicture(QWidget& window, const char* name, const std::function<void()>& settle);

} // namespace quillmere::test
