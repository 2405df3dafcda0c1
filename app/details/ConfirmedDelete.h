#pragma once

#include <QString>

#include <functional>

class QVBoxLayout;

namespace quillmere {

class DetailPane;

// A pane's destructive "Delete …" button, the confirmation it opens under itself and, when the delete
// is refused, the line that says so. Its state belongs to the owning pane and survives the pane's rebuilds.
class ConfirmedDelete {
public:
    struct Texts {
        QString button;
        QString title;
        QString message;
        QString failure;
    };

    // `remove` deletes and says whether it did; a delete that succeeds may take the pane away.
    ConfirmedDelete(DetailPane& pane, Texts texts, std::function<bool()> remove);

    void addTo(QVBoxLayout& column);

private:
    DetailPane& m_pane;
    Texts m_texts;
    std::function<bool()> m_remove;
    bool m_confirm = false;
    bool m_failed = false;
};

} // namespace quillmere
