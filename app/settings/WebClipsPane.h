#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/WebClipsPaneModel.h"

class QLabel;

namespace quillmere {
class MiddleElidedLabel;
}
class QPushButton;

namespace quillmere {

// The browsers' link to the clip host, and how to load the extension.
class WebClipsPane final : public PaneForm {
    Q_OBJECT

public:
    explicit WebClipsPane(WebClipsPaneModel* model, QWidget* parent = nullptr);

    WebClipsPaneModel& model() { return *m_model; }
    QPushButton* connectButton() const { return m_button; }
    MiddleElidedLabel* stateLabel() const { return m_state; }
    // The line that names the extension's clip shortcut.
    QLabel* shortcutLabel() const { return m_shortcut; }

private:
    void refresh();

    WebClipsPaneModel* m_model;
    MiddleElidedLabel* m_state;
    QLabel* m_shortcut = nullptr;
    QPushButton* m_button;
    QPushButton* m_reveal;
};

} // namespace quillmere
