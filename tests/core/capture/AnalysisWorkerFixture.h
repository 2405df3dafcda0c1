#pragma once

#include "core/base/OwnFile.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/JpegEncoder.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/FakeNetworkPathMonitor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

inline void PrintTo(AnalysisWorker::Outcome outcome, std::ostream* out)
{
    constexpr const char* names[] = {"done",          "rescheduled", "failed",  "skipped",
                                     "idle",          "notConfigured", "cancelled", "notReady"};
    *out << names[static_cast<int>(outcome)];
}

} // namespace quillmere

namespace quillmere::test {

inline const Instant tenUtc = instantFromEpochSeconds(1709632800); // 2024-03-05 10:00 UTC
inline const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Docs", "https://example.org"};
inline const ForegroundState bank{"com.example.Bank", "Bank", "Accounts", std::nullopt};

// A worker over an in-memory queue whose images live in the data folder "data" of the sandbox,
// a scripted model, a test clock at 10:00 UTC and a fake network path.
class AnalysisWorkerTest : public Sandbox {
protected:
    using Outcome = AnalysisWorker::Outcome;

    void SetUp() override
    {
        Sandbox::SetUp();
        std::filesystem::create_directories(dataFolder());
        auto monitor = std::make_unique<FakeNetworkPathMonitor>();
        path = monitor.get();
        worker = std::make_unique<AnalysisWorker>(
            store, dataFolder(), model, clock, [this] { return currentJob(); }, [this] { ++changes; },
            std::move(monitor));
    }

    void TearDown() override
    {
        worker.reset();
        Sandbox::TearDown();
    }

    std::filesystem::path dataFolder() const { return sandbox() / "data"; }

    static const std::string& image()
    {
        static const std::string bytes = JpegEncoder::encode(Bitmap(8, 8), 0.8);
        return bytes;
    }

    // Writes the image at a path relative to the data folder.
    void writeImage(const std::string& relative)
    {
        std::filesystem::create_directories((dataFolder() / relative).parent_path());
        OwnFile::replace(dataFolder() / relative, image());
    }

    static std::string imagePath(const std::string& folder, int minute)
    {
        return folder + "/2024-03-05/11-" + (minute < 10 ? "0" : "") + std::to_string(minute) + "-00.jpg";
    }

    // A periodic shot of the browser `minute` minutes after 10:00 UTC, taken one hour east of UTC.
    NewScreenshot shotAt(int minute, const std::optional<ForegroundState>& window = browser)
    {
        return NewScreenshot{.takenAt = tenUtc + Seconds(60.0 * minute),
                             .tzOffset = 3600,
                             .displayId = 1,
                             .path = imagePath("shots", minute),
                             .width = 8,
                             .height = 8,
                             .window = window,
                             .kind = ScreenshotKind::periodic,
                             .scope = ScreenshotScope::display};
    }

    // Stores the shot with its image written; a marked moment is queued with the note.
    std::int64_t add(const NewScreenshot& shot, const std::optional<std::string>& note = std::nullopt)
    {
        writeImage(shot.path);
        const std::int64_t id = store.insert(shot);
        if (shot.kind == ScreenshotKind::marked)
            store.setNote(id, note);
        return id;
    }

    std::int64_t addMarked(int minute, const std::optional<std::string>& note,
                           const std::optional<ForegroundState>& window = browser)
    {
        NewScreenshot shot = shotAt(minute, window);
        shot.path = imagePath("marked", minute);
        shot.kind = ScreenshotKind::marked;
        shot.scope = ScreenshotScope::window;
        return add(shot, note);
    }

    Screenshot row(std::int64_t id) { return store.get(id).value(); }

    // Makes the database refuse every write of the table until the returned trigger is dropped.
    std::string refuseWrites(const std::string& table, const std::string& operation = "UPDATE")
    {
        const std::string name = "refuse_" + table;
        execute(*db, "CREATE TRIGGER " + name + " BEFORE " + operation + " ON " + table +
                         " BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
        return name;
    }
    void allowWrites(const std::string& trigger) { execute(*db, "DROP TRIGGER " + trigger); }

    std::optional<AnalysisWorker::Job> currentJob()
    {
        std::lock_guard lock(jobMutex);
        jobCallers.push_back(std::this_thread::get_id());
        if (!jobReady)
            return std::nullopt;
        return job;
    }
    // The threads that asked for a job, in turn order.
    std::vector<std::thread::id> turns()
    {
        std::lock_guard lock(jobMutex);
        return jobCallers;
    }
    void setJob(const std::function<void(AnalysisWorker::Job&)>& change)
    {
        std::lock_guard lock(jobMutex);
        change(job);
    }
    // While not ready the job source has no job to give, as while the key is still being read.
    void setJobReady(bool ready)
    {
        std::lock_guard lock(jobMutex);
        jobReady = ready;
    }

    LogCapture log;
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    ScreenshotStore store{db};
    std::shared_ptr<FakeModelClient> model = std::make_shared<FakeModelClient>();
    TestClock clock{tenUtc};
    std::atomic<int> changes{0};
    FakeNetworkPathMonitor* path = nullptr;
    std::unique_ptr<AnalysisWorker> worker;

private:
    std::mutex jobMutex;
    std::vector<std::thread::id> jobCallers;
    bool jobReady = true;
    AnalysisWorker::Job job{
        .config = LLMConfig("http://127.0.0.1:8080/v1", "local-model", ""),
        .prompt = "Shot at {{time}} of {{scope}}: {{window}}",
        .markedPrompt = "Moment at {{time}}: {{note}}",
        .markedThinking = false,
        .userContext = std::nullopt,
        .privateRules =
            PrivateRules({PrivateRule(Uuid::random(), "com.example.Bank", "Bank", std::nullopt, std::nullopt)}),
    };
};

} // namespace quillmere::test
