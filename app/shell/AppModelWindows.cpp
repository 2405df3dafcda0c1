#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppModelInternals.h"

namespace quillmere {

void AppModel::registerWindowActions(Shell& shell)
{
    const bool first = m_shell == nullptr;
    m_shell = &shell;
    if (!first)
        return;
    if (m_dataDirectoryInUse) {
        QPointer<AppModel> self(this);
        m_platform.mainLoop().post([self] {
            if (self)
                self->showDataFolderInUseAlert();
        });
    } else if (m_launch.openStorageSettings) {
        openSettings("storage");
        if (m_isSetupPending)
            m_shell->openWindow(sceneId(MainWindow::intro));
        m_shell->activate();
    } else if (m_launch.manual) {
        openOverview(true);
    }
}

void AppModel::openOverview(bool today)
{
    if (!m_shell)
        return;
    if (today && !m_isSetupPending && !m_overview->isVisible())
        m_overview->show(m_overview->today());
    m_shell->openWindow(sceneId(m_isSetupPending ? MainWindow::intro : MainWindow::overview));
    m_shell->activate();
}

void AppModel::openSettings(std::string_view pane)
{
    m_platform.preferences().setText("settings.pane", pane);
    if (m_shell) {
        m_shell->openWindow(sceneId(MainWindow::settings));
        m_shell->activate();
    }
}

void AppModel::mainWindowOpened(MainWindow window)
{
    const bool first = m_openMainWindows.empty();
    m_openMainWindows.insert(window);
    if (first && m_shell)
        m_shell->activate();
}

void AppModel::mainWindowClosed(MainWindow window)
{
    m_openMainWindows.erase(window);
}

} // namespace quillmere
