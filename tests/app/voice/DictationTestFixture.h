#pragma once

#include "app/voice/DictationController.h"
#include "tests/app/voice/DictationFakes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::test {

// The dictations over fakes: the microphone, the transcriptions, the note windows and the search field,
// with the data folder in the test's own folder.
class DictationTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        dictations = std::make_unique<DictationController>(
            microphone, loop, clock,
            DictationController::Host{
                [this] { return sandbox(); },
                [this] { return locales; },
                transcriptions.factory(),
                [this] { ++warnings; },
                [this] { return meeting; },
                [this] { return frontApp; },
                [this](std::optional<WindowSystem::WindowId> app) {
                    returns.push_back(app ? "activate " + std::to_string(*app) : "step back");
                },
            });
        dictations->setWindows(&windows);
        dictations->setSearchField(&field);
    }

    void TearDown() override
    {
        transcriptions.releaseAll();
        dictations.reset();
        Sandbox::TearDown();
    }

    std::shared_ptr<TranscriptionScript> script() const { return transcriptions.scripts.back(); }
    std::shared_ptr<FakeWindow> noteWindow(std::shared_ptr<FakeEditor> editor)
    {
        return std::make_shared<FakeWindow>(DictationWindow::Kind::note, std::move(editor));
    }

    // Runs what the finishing threads posted until `done` holds; false when it never does.
    bool settle(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The recordings left in the data folder's "dictation" folder.
    std::vector<std::filesystem::path> recordings() const
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(sandbox() / "dictation", error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file())
                found.push_back(it->path());
        }
        return found;
    }

    LogCapture log;
    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    ManualMainLoop loop{clock};
    FakeMicrophone microphone;
    FakeTranscriptions transcriptions;
    FakeWindows windows;
    FakeSearchField field;
    std::optional<std::pair<std::string, std::string>> locales = std::pair<std::string, std::string>("en_US", "de_DE");
    int warnings = 0;
    std::optional<std::int64_t> meeting;
    std::optional<WindowSystem::WindowId> frontApp;
    std::vector<std::string> returns;
    std::unique_ptr<DictationController> dictations;
};

} // namespace quillmere::test
