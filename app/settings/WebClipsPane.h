#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/WebClipsPaneModel.h"

#include <array>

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
    // The first line of the link's state (see WebClipsPaneModel::stateLines), and all of them; those
    // past the model's lines are hidden.
    MiddleElidedLabel* stateLabel() const { return m_states.front(); }
    const std::array<MiddleElidedLabel*, HostManifest::browsers.size()>& stateLabels() const { return m_states; }
    // The line that names the extension's clip shortcut.
    QLabel* shortcutLabel() const { return m_shortcut; }

private:
    void refresh();

    WebClipsPaneModel* m_model;
    std::array<MiddleElidedLabel*, HostManifest::browsers.size()> m_states;
    QLabel* m_shortcut = nullptr;
    QPushButton* m_button;
    QPushButton* m_reveal;
};

} // namespace quillmere
