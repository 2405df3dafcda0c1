#pragma once

#include <QFrame>

#include <functional>

namespace quillmere {

// A row or card that takes clicks over its whole area: one click selects, a double click opens.
class ClickableFrame final : public QFrame {
    Q_OBJECT

public:
    explicit ClickableFrame(std::function<void()> clicked, std::function<void()> doubleClicked = {},
                            QWidget* parent = nullptr);

    // Accent background while selected.
    void setSelected(bool selected, int radius);
    bool isSelected() const { return m_selected; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_clicked;
    std::function<void()> m_doubleClicked;
    bool m_selected = false;
};

} // namespace quillmere
