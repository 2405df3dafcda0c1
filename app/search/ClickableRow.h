#pragma once

#include <QFrame>

#include <functional>
#include <string>

namespace quillmere {

// A row of the results that takes a single left click anywhere in its rectangle, drawn on a rounded
// accent-tinted background while it is the highlighted one. `selectionKey` names the row as the model's
// search selection does ("hit|12"), so that a changed selection is shown in place.
class ClickableRow : public QFrame {
    Q_OBJECT

public:
    ClickableRow(const QString& objectName, std::string selectionKey, bool highlighted, std::function<void()> clicked,
                 QWidget* parent);

    const std::string& selectionKey() const { return m_selectionKey; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_selectionKey;
    bool m_highlighted = false;
    std::function<void()> m_clicked;
};

} // namespace quillmere
