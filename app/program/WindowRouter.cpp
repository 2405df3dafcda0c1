#include "app/program/WindowRouter.h"

#include "app/widgets/WindowPlacement.h"
#include "core/base/Log.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quillmere {

namespace {

// Our warning boxes: the program's name as title, and outside text shown as plain text.
void prepareWarning(QMessageBox& box, const std::string& message, const std::string& informativeText)
{
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle("Quillmere");
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(message));
    box.setInformativeText(QString::fromStdString(informativeText));
}

} // namespace

WindowRouter::~WindowRouter()
{
    for (auto& [sceneId, window] : m_windows) {
        const auto scene = m_factories.find(sceneId);
        if (window && scene != m_factories.end() && scene->second.second == Closing::hides)
            delete window.data();
    }
}

void WindowRouter::registerScene(const std::string& sceneId, Factory factory, Closing closing)
{
    m_factories[sceneId] = {std::move(factory), closing};
}

void WindowRouter::openWindow(std::string_view sceneId)
{
    if (auto open = m_windows.find(sceneId); open != m_windows.end() && open->second) {
        WindowPlacement::bringForward(*open->second);
        return;
    }
    const auto factory = m_factories.find(sceneId);
    if (factory == m_factories.end()) {
        Log::line("Quillmere: no window for \"" + std::string(sceneId) + "\" yet");
        return;
    }
    QWidget* window = factory->second.first();
    window->setAttribute(Qt::WA_DeleteOnClose, factory->second.second == Closing::deletes);
    m_windows[std::string(sceneId)] = window;
    WindowPlacement::placeFirst(*window);
    WindowPlacement::bringForward(*window);
}

void WindowRouter::registerKeyedScene(const std::string& sceneId, KeyedFactory factory)
{
    m_keyedFactories[sceneId] = std::move(factory);
}

bool WindowRouter::openWindow(std::string_view sceneId, std::int64_t key)
{
    const auto factory = m_keyedFactories.find(sceneId);
    if (factory == m_keyedFactories.end()) {
        Log::line("Quillmere: no window for \"" + std::string(sceneId) + "\" yet");
        return false;
    }
    QPointer<QWidget>& slot = m_keyedWindows[{std::string(sceneId), key}];
    if (!slot) {
        QWidget* window = factory->second(key);
        window->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::placeFirst(*window);
        slot = window;
    }
    WindowPlacement::bringForward(*slot);
    return true;
}

QWidget* WindowRouter::window(std::string_view sceneId, std::int64_t key) const
{
    const auto open = m_keyedWindows.find({std::string(sceneId), key});
    return open == m_keyedWindows.end() ? nullptr : open->second.data();
}

void WindowRouter::dismissWindow(std::string_view sceneId)
{
    if (auto open = m_windows.find(sceneId); open != m_windows.end() && open->second)
        open->second->close();
}

void WindowRouter::activate()
{
    if (QWidget* window = QApplication::activeWindow())
        window->raise();
}

Shell::InUseAnswer WindowRouter::askDataFolderInUse(const std::string& message, const std::string& informativeText)
{
    QMessageBox box;
    prepareWarning(box, message, informativeText);
    QPushButton* quit = box.addButton("Quit", QMessageBox::AcceptRole);
    QPushButton* quitOther = box.addButton("Quit the Other and Continue", QMessageBox::DestructiveRole);
    QPushButton* choose = box.addButton("Choose Another Folder…", QMessageBox::ActionRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    if (box.clickedButton() == quitOther)
        return InUseAnswer::quitOtherAndContinue;
    if (box.clickedButton() == choose)
        return InUseAnswer::chooseAnotherFolder;
    return InUseAnswer::quit;
}

void WindowRouter::tell(const std::string& message, const std::string& informativeText)
{
    QMessageBox box;
    prepareWarning(box, message, informativeText);
    box.exec();
}

} // namespace quillmere
