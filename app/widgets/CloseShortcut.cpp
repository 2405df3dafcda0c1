#include "app/widgets/CloseShortcut.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quillmere {

void addCloseShortcut(QWidget& window)
{
    auto* shortcut = new QShortcut(QKeySequence::Close, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}

} // namespace quillmere
