// Quillmere: the tray application that records the day into its data folder.
#include "app/details/ClipWindow.h"
#include "app/details/OverviewInspector.h"
#include "app/details/SummaryView.h"
#include "app/details/TodosView.h"
#include "app/search/SearchField.h"
#include "app/search/SearchResultsView.h"
#include "app/settings/ConnectionState.h"
#include "app/settings/SettingsContext.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/SpeechModelSource.h"
#include "app/settings/WelcomeWindow.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/OverviewWindow.h"
#include "app/shell/AppModel.h"
#include "app/shell/SerialQueue.h"
#include "app/program/DisplayLoss.h"
#include "app/program/LinuxPlatform.h"
#include "app/program/QuitSignals.h"
#include "app/program/TrayIcon.h"
#include "app/program/WindowRouter.h"
#include "app/widgets/ProgramQuit.h"
#include "core/base/Log.h"
#include "core/lifecycle/RelaunchCommand.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/platform/DesktopEntries.h"
#include "core/platform/Preferences.h"
#include "core/voice/SpeechCatalogue.h"
#include "core/voice/SpeechModels.h"
#include "linux/atspi/SessionAccessibility.h"
#include "linux/speech/SherpaOnnxEngine.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace quillmere;

namespace {

// The longest a quit, or the display's loss, waits for the preferences' queued writes.
constexpr std::chrono::milliseconds preferencesWait{500};

// "--login-item" marks the start by the autostart entry; the relaunch adds the storage settings flag.
AppModel::Launch launchOf(int argc, char** argv)
{
    AppModel::Launch launch;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--login-item") == 0)
            launch.manual = false;
        else if (argv[index] == RelaunchCommand::openStorageSettingsFlag)
            launch.openStorageSettings = true;
    }
    return launch;
}

} // namespace

int main(int argc, char** argv)
{
    const AppModel::Launch launch = launchOf(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmere");
    QApplication::setDesktopFileName("de.orvanto.Quillmere");
    QApplication::setWindowIcon(QIcon::fromTheme("de.orvanto.Quillmere", QIcon(":/icons/de.orvanto.Quillmere.svg")));
    // Closing a window never ends the process: it lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    Log::line(launch.manual ? "Quillmere: manual launch" : "Quillmere: login launch");

    LinuxPlatform platform;
    AppModel model(platform, launch);
    if (model.handedOverToRunningCopy())
        return EXIT_SUCCESS;

    // The display going away keeps what a quit keeps. Declared after the model: it is taken away first.
    const DisplayLoss displayLoss([&model, &platform] {
        model.keepForLostDisplay();
        platform.preferences().flush(preferencesWait);
    });
    // No window can cancel it; the windows close after the loop, keeping what the store refuses.
    QObject::connect(&model, &AppModel::terminateRequested, &application, &ProgramQuit::endEventLoop,
                     Qt::QueuedConnection);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &model, [&model](int number) {
        Log::line("Quillmere: quitting on signal " + std::to_string(number));
        model.requestQuit();
    });
    // The end of the session is a quit request like the signals.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &model,
                     [&model](QSessionManager&) { model.requestQuit(); });

    // The settings and welcome windows: the application's one connection test record, the queue their
    // permission checks run on (a window that goes never waits for one; a check under way ends before the
    // platform goes), the speech models, and the installed applications the privacy rules can name.
    ConnectionState connection(platform.modelClient());
    SerialQueue permissionChecks;
    const AppIdentityResolver& identities = platform.identities();
    SettingsContext settingsContext{
        model,
        connection,
        platform.access(),
        permissionChecks,
        platform.clock(),
        SpeechModelSource::of(platform.speechEngine(), platform.speechModels()),
        AutostartEntry(Preferences::defaultFolder(), platform.executable()),
        [&platform] { return platform.hostManifest(); },
        [&identities] { return AppChoice::running(identities); },
        [&identities] { return AppChoice::installed(DesktopEntries::load(), identities); },
    };

    WindowRouter router;
    // One window per clip, reading the clip again after every data or settings change.
    router.registerKeyedScene(std::string(AppModel::clipScene), [&model](std::int64_t clipId) -> QWidget* {
        ClipSource source{[&model](std::int64_t id) { return model.clip(id); },
                          [&model](std::function<void()> changed) {
                              const auto data = QObject::connect(&model, &AppModel::dataVersionChanged, changed);
                              const auto state = QObject::connect(&model, &AppModel::stateChanged, changed);
                              return Subscription([data, state] {
                                  QObject::disconnect(data);
                                  QObject::disconnect(state);
                              });
                          }};
        return new ClipWindow(std::move(source), clipId, TimeZone::current());
    });
    router.registerScene(
        std::string(SettingsWindow::sceneId), [&settingsContext] { return new SettingsWindow(settingsContext); },
        WindowRouter::Closing::hides);
    router.registerScene(std::string(WelcomeWindow::sceneId), [&settingsContext] { return new WelcomeWindow(settingsContext); });
    router.registerScene("overview", [&model] {
        OverviewWindow::Parts parts;
        OverviewModel& overview = model.overview();
        parts.inspector = [&overview](QWidget* parent) { return new OverviewInspector(overview, parent); };
        parts.summary = [&overview, &model](QWidget* parent) {
            return new SummaryView(overview, model.overviewHost(), parent);
        };
        parts.todos = [&overview](QWidget* parent) { return new TodosView(overview, parent); };
        parts.searchField = [&overview](QWidget* parent) { return new SearchField(overview, parent); };
        parts.searchResults = [&overview](QWidget* parent) { return new SearchResultsView(overview, parent); };
        parts.opened = [&model] { model.mainWindowOpened(AppModel::MainWindow::overview); };
        parts.closed = [&model] { model.mainWindowClosed(AppModel::MainWindow::overview); };
        parts.openSettings = [&model] { model.perform(MenuContent::Action::settings); };
        parts.quit = [&model] { model.perform(MenuContent::Action::quit); };
        return new OverviewWindow(model.overview(), std::move(parts));
    });
    std::unique_ptr<TrayIcon> tray;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // A start by hand asks for its overview before the tray is made: the icon and its menu, with their
        // round trips to the tray host, come after the window's map request instead of before it.
        model.registerWindowActions(router);
        tray = std::make_unique<TrayIcon>(model);
        tray->show();
    } else {
        Log::line("Quillmere: no system tray to show the menu in; opening the overview");
        model.registerWindowActions(router);
        if (!launch.manual)
            model.openOverview(true);
    }

    const int status = application.exec();
    // The windows read the model and the settings context: they go before either.
    model.closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window choices made last land, unless the disk holds them up.
    platform.preferences().flush(preferencesWait);
    if (!model.shutDown()) {
        // The tracker is stuck: its open span is closed as a crash at the next start. No destructor runs,
        // so the session's accessibility is switched off here, as the model's would.
        SessionAccessibility::switchBackRecorded();
        std::_Exit(status);
    }
    return status;
}
