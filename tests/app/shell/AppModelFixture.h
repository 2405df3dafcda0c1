#pragma once

#include "app/shell/AppModel.h"
#include "core/platform/AppIdentity.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "tests/app/shell/FakePlatform.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <SQLiteCpp/Exception.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::test {

// A model over a fake platform in a folder of the test, with helpers to let its work happen.
class AppModelFixture : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        platform = std::make_unique<FakePlatform>(sandbox());
        data = sandbox() / "data";
    }

    void TearDown() override
    {
        model.reset();
        platform.reset();
        Sandbox::TearDown();
    }

    // An installation that has been through setup: the settings file exists.
    void writeSettingsFile(const std::string& json = "{}")
    {
        DataDirectory::prepare(data);
        std::ofstream(data / SettingsStore::fileName) << json;
    }

    // The longest the main thread may stay away from its loop in a test, counted without its waits for a
    // core (see unqueuedTime): its own waits end within the loop's budget (AppModel::mainThreadWriteWait,
    // 50 ms) and its work under the sanitizers beside busy cores took up to 50 ms more, while a freeze,
    // waiting out another program's write, lasts seconds.
    static constexpr std::chrono::milliseconds stallLimit{150};

    AppModel& start(AppModel::Launch launch = {})
    {
        model = std::make_unique<AppModel>(*platform, launch);
        return *model;
    }

    // Runs the main loop's posted tasks and Qt's events until `done` holds; false after `limit`.
    bool settleUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = patience)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            platform->loop.runPending();
            QCoreApplication::processEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Runs a step of the test's set-up off the main thread, where a write waits for its turn behind the
    // program's own writes and for another program's with full patience, instead of giving up within the
    // main thread's budget: the set-up never races the program. Returns what the step returns.
    template <typename Step>
    static auto patiently(Step step)
    {
        return std::async(std::launch::async, std::move(step)).get();
    }

    // Runs the statement on the main thread, again while a write of the model's own holds the database
    // past the main thread's budget; false when it never got its turn.
    bool executeWhenFree(const std::string& sql)
    {
        return settleUntil([&] {
            try {
                execute(*model->database(), sql);
                return true;
            } catch (const SQLite::Exception&) {
                return false;
            }
        });
    }

    std::vector<Row> spans()
    {
        return queryRows(*model->database(), "SELECT app_name, window_title, end_reason FROM focus_spans ORDER BY id");
    }

    // Waits until the probe has read the window in front, then lets the switch delay pass so that the
    // tracker's next tick opens its span.
    bool recordFirstSpan()
    {
        if (!settleUntil([&] { return platform->desktop.windows.titleReads() > 0; }))
            return false;
        platform->testClock.advance(6);
        return settleUntil([&] { return !spans().empty(); });
    }

    void showWindow(WindowSystem::WindowId id, const std::string& app, const std::string& title)
    {
        platform->desktop.windows.addWindow(id, 4000 + std::int32_t(id), AppIdentity{"org.example." + app, app}, title);
    }

    LogCapture log;
    std::unique_ptr<FakePlatform> platform;
    std::filesystem::path data;
    std::unique_ptr<AppModel> model;
};

} // namespace quillmere::test
