#pragma once

#include "app/settings/PaneForm.h"

class QFormLayout;

namespace quillmere {

class PermissionMonitor;

// Each thing Quillmere needs from the session, with a coloured state and what it takes on Linux.
class PermissionsPane final : public PaneForm {
    Q_OBJECT

public:
    explicit PermissionsPane(PermissionMonitor& monitor, QWidget* parent = nullptr);

private:
    void refresh();

    PermissionMonitor& m_monitor;
    QFormLayout* m_rows;
};

} // namespace quillmere
