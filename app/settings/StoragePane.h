#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/StoragePaneModel.h"

#include <map>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillmere {

// The data folder (with the restart that switches it), the disk usage, and how long files are kept.
class StoragePane final : public PaneForm {
    Q_OBJECT

public:
    StoragePane(AppModel& model, const AppClock& clock, QWidget* parent = nullptr);

    StoragePaneModel& model() { return m_model; }
    QComboBox* retentionPicker(RetentionCategory category) const { return m_pickers.at(category); }
    QPushButton* restartButton() const { return m_restart; }

private:
    void refresh();
    void chooseFolder();
    void askConfirmation();

    StoragePaneModel m_model;
    QFormLayout* m_folders;
    QPushButton* m_restart;
    QVBoxLayout* m_errors;
    std::map<DiskUsage::Category, QLabel*> m_sizes;
    QLabel* m_other;
    QLabel* m_total;
    std::map<RetentionCategory, QComboBox*> m_pickers;
    bool m_asking = false;
};

} // namespace quillmere
