#include "core/storage/AppDatabase.h"

#include "core/base/Log.h"
#include "core/storage/Migrator.h"
#include "core/storage/Schema.h"
#include "core/storage/WriterTurns.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <string>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace quillmere {

namespace {

constexpr int readerBusyTimeoutMs = 10000;
constexpr std::size_t maximumReaders = 5;
// Readers map the file instead of copying each page into their own cache: a search touches pages all
// over a large file, and the map lets the readers share the system's cache of it. SQLite caps the size
// at its build's limit (2 GB on Debian).
constexpr std::int64_t readerMapBytes = std::int64_t{1} << 31;

// A brief writer's commit that leaves the log at least this many pages long copies it into the
// database and empties it. Each opener after a brief writer reads the whole log again, so a short log
// pays: about a dozen clips go between two emptyings.
constexpr int briefWriterLogFrames = 250;

// SQLite's own error for a write that another program's write transaction kept out, saying whose it is.
class LockedByAnotherProgram : public SQLite::Exception {
public:
    using SQLite::Exception::Exception;

    const char* what() const noexcept override { return "database is locked (another program is writing to it)"; }
};

// The stop the calling thread's writes give up on (AppDatabase::GiveUpOnStop); none for most threads.
thread_local const std::stop_token* givingUpOn = nullptr;

bool givesUpNow()
{
    return givingUpOn && givingUpOn->stop_requested();
}

// SQLite creates files 0644 less the umask, and gives its -wal and -shm files the database file's
// mode; creating the empty file first keeps all three private.
void createPrivately(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

std::unique_ptr<SQLite::Database> openWriter(const std::filesystem::path& file, AppDatabase::WriterLife life,
                                             int (*busyHandler)(void*, int), void* busyWait)
{
    createPrivately(file);
    auto connection = std::make_unique<SQLite::Database>(
        file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    sqlite3_busy_handler(connection->getHandle(), busyHandler, busyWait);
    const std::string mode = connection->execAndGet("PRAGMA journal_mode = WAL").getString();
    if (mode != "wal")
        throw SQLite::Exception("cannot switch the database to write-ahead logging (journal mode " + mode + ")",
                                SQLITE_ERROR);
    if (life == AppDatabase::WriterLife::brief) {
        // Without the closing checkpoint only a synced log keeps a commit through a power loss.
        connection->exec("PRAGMA synchronous = FULL");
        const int result = sqlite3_db_config(connection->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (result != SQLITE_OK)
            throw SQLite::Exception(connection->getHandle(), result);
    } else {
        connection->exec("PRAGMA synchronous = NORMAL");
    }
    connection->exec("PRAGMA foreign_keys = ON");
    return connection;
}

std::unique_ptr<SQLite::Database> openReader(const std::filesystem::path& file)
{
    auto connection = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX,
                                                         readerBusyTimeoutMs);
    connection->exec("PRAGMA foreign_keys = ON");
    connection->exec("PRAGMA mmap_size = " + std::to_string(readerMapBytes));
    return connection;
}

} // namespace

// The writer's busy handler: SQLite calls it while another connection holds the write lock, and tries
// again for as long as it returns non-zero. It sleeps in steps that grow from 1 ms to 50 ms, as SQLite's
// own timeout does, and a stop wakes it at once.
struct AppDatabase::BusyWait {
    explicit BusyWait(WriteWait wait)
        : wait(std::move(wait))
    {
    }

    static int handle(void* self, int count) { return static_cast<BusyWait*>(self)->keepWaiting(count); }

    // A brief writer's hook after each commit. Its log outlives it, and once no connection is open the
    // next opener rebuilds the log's index from the log itself, so which frames a checkpoint already
    // copied is forgotten: the log would grow on and every checkpoint copy it whole again. So a long log
    // is copied and emptied. The checkpoint waits for no other program: with the application's
    // connections open their own checkpoints keep the log short, and the clip is committed already.
    static int emptyLongLog(void* self, sqlite3* connection, const char* name, int frames)
    {
        if (frames >= briefWriterLogFrames) {
            sqlite3_busy_handler(connection, nullptr, nullptr);
            sqlite3_wal_checkpoint_v2(connection, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            sqlite3_busy_handler(connection, &handle, self);
        }
        return SQLITE_OK;
    }

    bool keepWaiting(int count)
    {
        // SQLite calls it on the thread of the write.
        if (givesUpNow())
            return false;
        const auto now = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        const bool impatient = isImpatient();
        const auto timeout = impatient ? wait.impatientTimeout : wait.timeout;
        if (count == 0) {
            // The impatient thread's time in the turn queue counts against its timeout too.
            started = impatient && writeStarted ? *writeStarted : now;
            toldOfLongWait = false;
        }
        const auto waited = now - started;
        // Before the stop a patient write waits past its timeout; after it, no write waits past either.
        const bool patient = opened && wait.untilStopped && !impatient;
        std::optional<std::chrono::steady_clock::time_point> giveUpAt;
        if (!patient || stoppedBy)
            giveUpAt = started + timeout;
        if (stoppedBy)
            giveUpAt = std::min(*giveUpAt, *stoppedBy);
        if (giveUpAt && now >= *giveUpAt)
            return false;
        if (patient && waited >= timeout && !toldOfLongWait) {
            toldOfLongWait = true;
            Log::line("Quillmere: another program is writing to the database; the write waits for it");
        }
        std::chrono::nanoseconds step = std::chrono::milliseconds(std::min(1 << std::min(count, 6), 50));
        if (giveUpAt)
            step = std::min<std::chrono::nanoseconds>(step, *giveUpAt - now);
        stoppedChanged.wait_for(lock, step);
        return true;
    }

    bool isStopped()
    {
        std::lock_guard lock(mutex);
        return stoppedBy.has_value();
    }

    // Called by the turn's holder before it begins its transaction.
    void writeBegan(std::chrono::steady_clock::time_point at)
    {
        std::lock_guard lock(mutex);
        writeStarted = at;
    }

    // Set before the database is handed out, and so read without the mutex.
    bool isImpatient() const
    {
        return opened && wait.impatientThread && *wait.impatientThread == std::this_thread::get_id();
    }

    // The first stop sets the end; a later one keeps it.
    void stop(std::chrono::steady_clock::time_point end)
    {
        {
            std::lock_guard lock(mutex);
            if (stoppedBy)
                return;
            stoppedBy = end;
        }
        stoppedChanged.notify_all();
    }

    const WriteWait wait;
    std::mutex mutex;
    std::condition_variable stoppedChanged;
    bool opened = false; // opening waits the timeout only, on every thread
    std::optional<std::chrono::steady_clock::time_point> stoppedBy; // the end of every wait once stopped
    std::chrono::steady_clock::time_point started; // of the wait in progress
    // Of the latest write, its turn included; none while opening, which writes outside one.
    std::optional<std::chrono::steady_clock::time_point> writeStarted;
    bool toldOfLongWait = false;
};

// Every connection serves one job at a time (the writer in its turns, each reader taken from the
// pool), so they are opened without SQLite's per-call connection mutex, which a day's read of
// thousands of rows otherwise takes for every column.
struct AppDatabase::Connections {
    std::optional<std::filesystem::path> file; // none in memory
    std::unique_ptr<BusyWait> busyWait;        // outlives the writer, whose handler it is; none in memory
    std::unique_ptr<SQLite::Database> writer;
    WriterTurns writerTurns;

    std::mutex readersMutex;
    std::condition_variable readerReturned;
    std::vector<std::unique_ptr<SQLite::Database>> idleReaders;
    std::size_t openReaders = 0;

    std::unique_ptr<SQLite::Database> takeReader()
    {
        std::unique_lock lock(readersMutex);
        readerReturned.wait(lock, [this] { return !idleReaders.empty() || openReaders < maximumReaders; });
        if (!idleReaders.empty()) {
            auto reader = std::move(idleReaders.back());
            idleReaders.pop_back();
            return reader;
        }
        ++openReaders;
        lock.unlock();
        try {
            return openReader(*file);
        } catch (...) {
            lock.lock();
            --openReaders;
            readerReturned.notify_one();
            throw;
        }
    }

    void returnReader(std::unique_ptr<SQLite::Database> reader)
    {
        {
            std::lock_guard lock(readersMutex);
            idleReaders.push_back(std::move(reader));
        }
        readerReturned.notify_one();
    }
};

std::shared_ptr<AppDatabase> AppDatabase::open(const std::filesystem::path& folder, const AfterMigrating& afterMigrating,
                                               WriteWait wait, WriterLife life)
{
    auto connections = std::make_unique<Connections>();
    connections->file = folder / fileName;
    connections->busyWait = std::make_unique<BusyWait>(std::move(wait));
    connections->writer = openWriter(*connections->file, life, &BusyWait::handle, connections->busyWait.get());
    if (life == WriterLife::brief)
        sqlite3_wal_hook(connections->writer->getHandle(), &BusyWait::emptyLongLog, connections->busyWait.get());
    BusyWait& busyWait = *connections->busyWait;
    auto database = construct(std::move(connections), afterMigrating);
    std::lock_guard lock(busyWait.mutex);
    busyWait.opened = true;
    return database;
}

std::shared_ptr<AppDatabase> AppDatabase::open(const std::filesystem::path& folder, const AfterMigrating& afterMigrating)
{
    return open(folder, afterMigrating, WriteWait{});
}

std::shared_ptr<AppDatabase> AppDatabase::inMemory(const AfterMigrating& afterMigrating)
{
    auto connections = std::make_unique<Connections>();
    connections->writer = std::make_unique<SQLite::Database>(
        ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    connections->writer->exec("PRAGMA foreign_keys = ON");
    return construct(std::move(connections), afterMigrating);
}

std::shared_ptr<AppDatabase> AppDatabase::construct(std::unique_ptr<Connections> connections,
                                                    const AfterMigrating& afterMigrating)
{
    Migrator::apply(*connections->writer, Schema::migrations());
    std::shared_ptr<AppDatabase> database(new AppDatabase(std::move(connections)));
    if (afterMigrating)
        afterMigrating(*database);
    return database;
}

AppDatabase::AppDatabase(std::unique_ptr<Connections> connections)
    : m_connections(std::move(connections))
{
}

AppDatabase::~AppDatabase() = default;

AppDatabase::GiveUpOnStop::GiveUpOnStop(std::stop_token stop)
    : m_stop(std::move(stop))
    , m_outer(std::exchange(givingUpOn, &m_stop))
{
}

AppDatabase::GiveUpOnStop::~GiveUpOnStop()
{
    givingUpOn = m_outer;
}

void AppDatabase::stopWaiting()
{
    BusyWait* busyWait = m_connections->busyWait.get();
    if (!busyWait)
        return;
    const auto end = std::chrono::steady_clock::now() + busyWait->wait.afterStop;
    busyWait->stop(end);
    m_connections->writerTurns.endWaitsBy(end);
}

void AppDatabase::runWrite(const std::function<void(SQLite::Database&)>& job)
{
    const auto started = std::chrono::steady_clock::now();
    BusyWait* busyWait = m_connections->busyWait.get();
    WriterTurns& turns = m_connections->writerTurns;
    // A background write that waits for another program keeps its turn meanwhile: the user interface's
    // thread gives up after its timeout, in the queue as at the lock.
    std::optional<WriterTurns::Clock::time_point> deadline;
    if (busyWait && busyWait->isImpatient())
        deadline = started + busyWait->wait.impatientTimeout;
    if (!turns.waitForTurn(deadline, givingUpOn ? *givingUpOn : std::stop_token{})) {
        if (givesUpNow() || (busyWait && busyWait->isStopped()))
            throw SQLite::Exception("database is locked (the write was given up for the quit)", SQLITE_BUSY);
        // What the turn's holder waits for is not known here.
        throw SQLite::Exception("database is locked (another write of this program has its turn)", SQLITE_BUSY);
    }
    const std::lock_guard turn(turns, std::adopt_lock);
    if (busyWait)
        busyWait->writeBegan(started);
    SQLite::Database& connection = *m_connections->writer;
    std::optional<SQLite::Transaction> transaction;
    try {
        transaction.emplace(connection, SQLite::TransactionBehavior::IMMEDIATE);
    } catch (const SQLite::Exception& error) {
        // This process writes through this connection alone: the lock is another program's.
        if ((error.getErrorCode() & 0xff) == SQLITE_BUSY)
            throw LockedByAnotherProgram(connection.getHandle(), error.getErrorCode());
        throw;
    }
    job(connection);
    transaction->commit();
}

void AppDatabase::runRead(const std::function<void(SQLite::Database&)>& job)
{
    if (!m_connections->file) {
        std::lock_guard lock(m_connections->writerTurns);
        SQLite::Transaction transaction(*m_connections->writer);
        job(*m_connections->writer);
        transaction.commit();
        return;
    }
    std::unique_ptr<SQLite::Database> reader = m_connections->takeReader();
    try {
        SQLite::Transaction transaction(*reader);
        job(*reader);
        transaction.commit();
    } catch (...) {
        m_connections->returnReader(std::move(reader));
        throw;
    }
    m_connections->returnReader(std::move(reader));
}

} // namespace quillmere
