#pragma once

#include <QFrame>

#include <functional>

class QLabel;

namespace quillmere {

// The header of a group of hits that opens and closes with a click, or with Space or Return while it
// has the keyboard focus: title, count and a chevron.
class CollapsedGroup final : public QFrame {
    Q_OBJECT

public:
    CollapsedGroup(const QString& title, int count, bool isExpanded, std::function<void()> toggle, QWidget* parent);

    bool isExpanded() const { return m_expanded; }
    const QString& title() const { return m_title; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_title;
    bool m_expanded;
    std::function<void()> m_toggle;
};

} // namespace quillmere
