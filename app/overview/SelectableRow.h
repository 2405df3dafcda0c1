#pragma once

#include <QFrame>

namespace quillmere {

// A row of the overview's lists that is tinted with the highlight colour while its entry is selected;
// the "selected" property says the same to tests.
class SelectableRow : public QFrame {
public:
    explicit SelectableRow(QWidget* parent = nullptr);

    void setSelected(bool selected);
};

} // namespace quillmere
