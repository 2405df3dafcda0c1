#pragma once

#include <QFrame>

#include <functional>

namespace quillmere {

// A row of the results that takes a single left click anywhere in its rectangle, drawn on a rounded
// accent-tinted background while it is the highlighted one.
class ClickableRow : public QFrame {
    Q_OBJECT

public:
    ClickableRow(const QString& objectName, bool highlighted, std::function<void()> clicked, QWidget* parent);

    bool isHighlighted() const { return m_highlighted; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_highlighted;
    std::function<void()> m_clicked;
};

} // namespace quillmere
