#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/WebClipsPaneModel.h"

class QLabel;
class QPushButton;

namespace quillmere {

// The browsers' link to the clip host, and how to load the extension.
class WebClipsPane final : public PaneForm {
    Q_OBJECT

public:
    explicit WebClipsPane(WebClipsPaneModel* model, QWidget* parent = nullptr);

    WebClipsPaneModel& model() { return *m_model; }
    QPushButton* connectButton() const { return m_button; }
    QLabel* stateLabel() const { return m_state; }

private:
    void refresh();

    WebClipsPaneModel* m_model;
    QLabel* m_state;
    QPushButton* m_button;
    QPushButton* m_reveal;
};

} // namespace quillmere
