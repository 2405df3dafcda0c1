#pragma once

#include <QFrame>

#include <functional>

namespace quillmere {

// A confirmation shown in place, under the button that asked for it: a title, a message, the
// destructive action and "Cancel". Either choice closes it.
class ConfirmStrip final : public QFrame {
    Q_OBJECT

public:
    ConfirmStrip(const QString& title, const QString& message, const QString& action, std::function<void()> confirmed,
                 std::function<void()> dismissed, QWidget* parent = nullptr);
};

} // namespace quillmere
