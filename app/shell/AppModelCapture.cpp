#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "app/shell/SerialQueue.h"
#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/base/TimeZone.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/ScreenCapturer.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/capture/ScreenshotStore.h"
#include "core/platform/Screen.h"
#include "core/platform/WindowSystem.h"
#include "core/tracking/DisplaySelector.h"
#include "core/tracking/Permissions.h"

#include <system_error>

namespace quillmere {

void AppModel::flash(IconFlash kind, Seconds seconds)
{
    assign(m_iconFlash, std::optional<IconFlash>(kind));
    // Replacing the timer cancels the older flash's, which so never clears a newer flash.
    m_flashTimer = m_platform.mainLoop().once(seconds, [this] { assign(m_iconFlash, std::optional<IconFlash>()); });
}

void AppModel::markMoment()
{
    // A panel still open keeps what was typed so far as the earlier moment's note.
    if (m_noteWindows)
        m_noteWindows->finishNotePanel();
    if (!m_capturer || !m_markedCaptures || m_isQuitting)
        return;
    if (settingsUnreadable()) {
        flash(IconFlash::warning, warningFlash);
        showMomentNotSaved("the settings file cannot be read");
        return;
    }
    if (Permissions::screenRecording(m_platform.access()) != PermissionState::granted) {
        flash(IconFlash::warning, warningFlash);
        return;
    }
    const auto window = m_lastForeground->get();
    ScreenCapturer* capturer = m_capturer.get();
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    m_markedCaptures->post([capturer, window, self, &loop] {
        std::optional<NewScreenshot> shot;
        std::optional<std::string> error;
        try {
            shot = capturer->takeMarked(ScreenCapturer::markedMaxEdge, window, TimeZone::current());
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        loop.post([self, shot, error] {
            if (self)
                self->markedMomentTaken(shot, error);
        });
    }, "a marked capture");
}

void AppModel::markedMomentTaken(const std::optional<NewScreenshot>& shot, const std::optional<std::string>& error)
{
    if (error) {
        Log::failure("marked capture", *error);
        flash(IconFlash::warning, warningFlash);
        showMomentNotSaved(*error);
        return;
    }
    // The quit stopped the capture: nothing was taken.
    if (!shot)
        return;
    flash(IconFlash::star, markedFlash);
    // The panel asks for the note at once; the row lands when the database lets it, and the note after it.
    const UserWrite::MarkedMoment moment{*shot};
    writeInBackground(UserWrite{moment}, [](AppModel& app) { app.bumpDataVersion(); });
    showNotePanel(moment);
}

void AppModel::showNotePanel(const UserWrite::MarkedMoment& moment)
{
    if (!m_noteWindows) {
        // Nobody can ask for the note: the moment goes to analysis as if the note had been skipped.
        changeScreenshotNote({std::nullopt, moment.shot.takenAt, moment.shot.path, std::nullopt});
        return;
    }
    std::optional<Rect> monitor;
    if (m_desktop) {
        for (const Screen& screen : m_desktop->windows().screens()) {
            if (screen.id == moment.shot.displayId) {
                monitor = screen.frame;
                break;
            }
        }
    }
    QPointer<AppModel> self(this);
    m_noteWindows->openNotePanel(monitor, [self, moment](std::optional<std::string> note) {
        if (self)
            self->changeScreenshotNote({std::nullopt, moment.shot.takenAt, moment.shot.path, std::move(note)});
    });
}

void AppModel::showMomentNotSaved(const std::string& reason)
{
    if (m_noteWindows)
        m_noteWindows->showMomentNotSaved(monitorInFront(), reason);
}

std::optional<Rect> AppModel::monitorInFront() const
{
    if (!m_desktop)
        return std::nullopt;
    WindowSystem& windows = m_desktop->windows();
    const std::vector<Screen> screens = windows.screens();
    const auto front = windows.frontWindow();
    const std::uint32_t chosen = DisplaySelector::select(front ? windows.windowFrame(front->window) : std::nullopt,
                                                         screens, DisplaySelector::mainDisplay(screens));
    for (const Screen& screen : screens) {
        if (screen.id == chosen)
            return screen.frame;
    }
    return std::nullopt;
}

void AppModel::checkScreenshotFolder()
{
    // A capture would find a link in the folder's place only when it stores its first picture, minutes
    // after the start: the tray and the Storage pane say it from the start instead.
    try {
        ownFoldersExist(m_dataDirectory, m_dataDirectory / ScreenshotFiles::folder);
    } catch (const OwnFile::Refused& refused) {
        assign(m_screenshotStorageFailure, std::optional<std::string>(refused.what()));
    }
}

void AppModel::postCaptureOutcome(const QPointer<AppModel>& self, MainLoop& loop, const std::exception* failure)
{
    std::optional<std::string> storing;
    if (failure) {
        // Only a file error tells of the folder; a failed grab or database write says nothing of it.
        if (!dynamic_cast<const OwnFile::Refused*>(failure) && !dynamic_cast<const std::system_error*>(failure))
            return;
        storing = failure->what();
    }
    loop.post([self, storing] {
        if (self)
            self->assign(self->m_screenshotStorageFailure, storing);
    });
}

void AppModel::updateScreenshotNote(const DayScreenshot& shot, const std::optional<std::string>& note)
{
    if (!shot.isMarked()) {
        bumpDataVersion();
        return;
    }
    std::optional<std::string> trimmed;
    if (note) {
        const QString text = QString::fromStdString(*note).trimmed();
        if (!text.isEmpty())
            trimmed = text.toStdString();
    }
    changeScreenshotNote(UserWrite::MomentNote{shot.id, shot.takenAt, shot.path, trimmed});
}

void AppModel::changeScreenshotNote(UserWrite::MomentNote note)
{
    const auto afterwards = [](AppModel& app) {
        app.refreshCounts();
        app.bumpDataVersion();
        app.signalAnalysis();
    };
    if (!m_userWrites) {
        afterwards(*this);
        return;
    }
    // A failed try shows the store as it is, as a stored note does.
    writeInBackground(UserWrite{std::move(note)}, afterwards, [](AppModel& app, const std::string&, bool) {
        app.refreshCounts();
        app.bumpDataVersion();
    });
}

void AppModel::signalAnalysis()
{
    QPointer<AppModel> self(this);
    m_platform.mainLoop().post([self] {
        if (self && self->m_analysisWorker)
            self->m_analysisWorker->signal();
    });
}

void AppModel::privateRulesChanged(const std::vector<PrivateRule>& rules)
{
    // Only a rule that went away can free a screenshot: added or reordered rules change nothing here.
    const bool removed = std::any_of(m_privateRules.begin(), m_privateRules.end(), [&rules](const PrivateRule& old) {
        return std::find(rules.begin(), rules.end(), old) == rules.end();
    });
    m_privateRules = rules;
    if (!removed || !m_screenshotStore)
        return;
    // Choosing the rows reads every skipped screenshot and may wait for another program's write: it runs
    // in the background, and the counts, the views and the analysis hear of it when it is stored.
    ScreenshotStore* store = m_screenshotStore.get();
    MainLoop& loop = m_platform.mainLoop();
    QPointer<AppModel> self(this);
    background().post([store, keeping = PrivateRules(rules), self, &loop] {
        try {
            if (store->requeueSkipped(keeping) == 0)
                return;
        } catch (const std::exception& error) {
            Log::failure("re-queueing skipped screenshots", error);
            return;
        }
        loop.post([self] {
            if (!self)
                return;
            self->refreshCounts();
            self->bumpDataVersion();
            self->signalAnalysis();
        });
    });
}

} // namespace quillmere
