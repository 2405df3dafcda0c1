#pragma once

#include "app/settings/ModelPaneModel.h"
#include "app/settings/PaneForm.h"
#include "core/base/Subscription.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillmere {

class IconTile;

class AppModel;

// The model server's address, model and key, and the connection test with its outcome. A key typed
// is stored once it is finished: when the field loses the focus or takes Return, the pane hides or
// goes, or the quit is asked.
class ModelPane final : public PaneForm {
    Q_OBJECT

public:
    ModelPane(SettingsStore& store, ConnectionState& connection, AppModel& app, QWidget* parent = nullptr);

    ModelPaneModel& model() { return m_model; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    ModelPaneModel m_model;
    IconTile* m_tile;
    QLabel* m_status;
    QVBoxLayout* m_details;
    QProgressBar* m_spinner;
    QPushButton* m_test;
    QLineEdit* m_baseURL;
    QLineEdit* m_modelName;
    QLineEdit* m_key;
    QLabel* m_keyBeingRead;
    QLabel* m_keyWarning;
    // The button had the focus when a test disabled it: it gets it back when the test ends.
    bool m_testKeepsFocus = false;
    Subscription m_observation;
};

} // namespace quillmere
