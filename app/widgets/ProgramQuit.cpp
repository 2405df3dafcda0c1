#include "app/widgets/ProgramQuit.h"

#include <QApplication>
#include <QWidget>

namespace quillmere::ProgramQuit {

void endEventLoop()
{
    // An alert whose loop ends stays on screen until its owner lets it go: hidden first, it is dismissed.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->hide();
    QCoreApplication::exit(0);
}

} // namespace quillmere::ProgramQuit
