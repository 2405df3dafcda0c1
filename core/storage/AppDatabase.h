#pragma once

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace quillmere {

// The one database of a data folder, shared by every store and service of a process.
// A file database runs in write-ahead-log mode with one writer connection and up to five
// read-only reader connections; the in-memory form is one connection for both. Opening applies
// the pending schema migrations and then runs what the opening program hands in (the search
// index's hash fill). Database errors (SQLite::Exception) pass through unchanged.
class AppDatabase {
public:
    static constexpr const char* fileName = "quillmere.db";

    // Work that runs once the migrations are applied, before the database is handed out.
    using AfterMigrating = std::function<void(AppDatabase&)>;

    // How a write meets another process's write transaction (the application and the clip host write
    // into one file).
    struct WriteWait {
        // How long a write waits for the other transaction before it fails with SQLITE_BUSY; opening
        // waits this long on every thread.
        std::chrono::milliseconds timeout{5000};
        // Once opened, a write waits on past the timeout until it gets its turn or stopWaiting() is
        // called, so no recorded row is lost to a long transaction of another process.
        bool untilStopped = false;
        // How long after stopWaiting() any write still waits, for another process's write or for its
        // turn behind this process's writes: one end for every write, however long it has waited.
        std::chrono::milliseconds afterStop{1000};
        // Once opened, a thread whose writes wait no longer than `impatientTimeout` in all, their wait
        // for this process's other writes included (the user interface's, whose loop must go on
        // turning); none for every thread.
        std::optional<std::thread::id> impatientThread;
        std::chrono::milliseconds impatientTimeout{50};
    };

    // How long the opening process keeps its writer.
    enum class WriterLife {
        // The application's: a commit reaches the disk at the log's next checkpoint, and closing the
        // file's last connection checkpoints the log into the database and removes it.
        lasting,
        // A process that writes once and ends (the clip host): each commit is on the disk before
        // write() returns, and closing leaves the log to the next opener instead of checkpointing it;
        // a commit that leaves the log 250 pages long or longer empties it into the database.
        brief,
    };

    // Opens quillmere.db in an existing folder, creating the file (0600) when missing. Opening itself
    // waits for another process's write for the timeout only.
    static std::shared_ptr<AppDatabase> open(const std::filesystem::path& folder, const AfterMigrating& afterMigrating,
                                             WriteWait wait, WriterLife life = WriterLife::lasting);
    // The same with the default wait.
    static std::shared_ptr<AppDatabase> open(const std::filesystem::path& folder,
                                             const AfterMigrating& afterMigrating = {});
    // An unnamed in-memory database on one connection; for tests.
    static std::shared_ptr<AppDatabase> inMemory(const AfterMigrating& afterMigrating = {});

    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // Runs `job(connection)` in one write transaction on the writer connection, begun IMMEDIATE so it
    // never fails half-way on another process's commit; jobs run one at a time. A job that throws rolls
    // back and its exception passes on. Returns what the job returns. A job must not call read or write.
    template <typename Job>
    auto write(Job&& job);

    // From now on no write waits past `afterStop` from the first call, for another process's write or
    // for its turn, nor longer than the timeout counted from the start of its wait (a wait already that
    // long ends at once): a quit ends within its limits. Waits in progress end by then too. Any thread.
    void stopWaiting();

    // While it lives, the writes of the thread that made it give up at once, failing with SQLITE_BUSY,
    // when `stop` is requested as they wait for their turn or for another program's write: a writer with
    // full patience that the quit ends without waiting for it.
    class GiveUpOnStop {
    public:
        explicit GiveUpOnStop(std::stop_token stop);
        ~GiveUpOnStop();
        GiveUpOnStop(const GiveUpOnStop&) = delete;
        GiveUpOnStop& operator=(const GiveUpOnStop&) = delete;

    private:
        std::stop_token m_stop;
        const std::stop_token* m_outer;
    };

    // Runs `job(connection)` on a reader connection inside one read transaction, so the job sees one
    // committed state throughout; runs beside writes and other reads. A job must not call read or write.
    template <typename Job>
    auto read(Job&& job);

private:
    struct Connections;
    struct BusyWait;
    explicit AppDatabase(std::unique_ptr<Connections> connections);
    static std::shared_ptr<AppDatabase> construct(std::unique_ptr<Connections> connections,
                                                  const AfterMigrating& afterMigrating);

    void runWrite(const std::function<void(SQLite::Database&)>& job);
    void runRead(const std::function<void(SQLite::Database&)>& job);

    template <typename Job, typename Runner>
    static auto run(Job& job, Runner runner);

    std::unique_ptr<Connections> m_connections;
};

template <typename Job, typename Runner>
auto AppDatabase::run(Job& job, Runner runner)
{
    using Result = std::invoke_result_t<Job&, SQLite::Database&>;
    if constexpr (std::is_void_v<Result>) {
        runner([&job](SQLite::Database& connection) { job(connection); });
    } else {
        std::optional<Result> result;
        runner([&](SQLite::Database& connection) { result.emplace(job(connection)); });
        return std::move(*result);
    }
}

template <typename Job>
auto AppDatabase::write(Job&& job)
{
    return run(job, [this](const std::function<void(SQLite::Database&)>& wrapped) { runWrite(wrapped); });
}

template <typename Job>
auto AppDatabase::read(Job&& job)
{
    return run(job, [this](const std::function<void(SQLite::Database&)>& wrapped) { runRead(wrapped); });
}

} // namespace quillmere
