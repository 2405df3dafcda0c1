#pragma once

#include <QLabel>

#include <functional>

namespace quillmere {

// Plain text in the link colour that wraps like any label and does something when clicked.
class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    void click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
};

} // namespace quillmere
