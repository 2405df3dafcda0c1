#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quillmere {

// A column of parts rebuilt from the models whenever they change; state of its own (an open editor,
// a chosen version) lives in the subclass and survives the rebuilds.
class DetailPane : public QWidget {
    Q_OBJECT

public:
    explicit DetailPane(int spacing, QWidget* parent = nullptr);

    // Throws away the parts and builds them again from the current state.
    void refresh();

protected:
    virtual void build(QVBoxLayout& column) = 0;

private:
    QVBoxLayout* m_column;
};

} // namespace quillmere
