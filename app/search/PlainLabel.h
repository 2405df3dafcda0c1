#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quillmere {

// A named label of the search views that shows outside text as it is, never as rich text.
class PlainLabel {
public:
    static QLabel* create(const QString& text, const char* name, QWidget* parent);
};

} // namespace quillmere
