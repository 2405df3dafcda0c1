#pragma once

#include "app/settings/SettingsPane.h"

#include <QWidget>

namespace quillmere {

// The top of every pane: its tile, title and one-line description, centred.
class PaneHeader final : public QWidget {
    Q_OBJECT

public:
    explicit PaneHeader(SettingsPane pane, QWidget* parent = nullptr);
};

} // namespace quillmere
