#pragma once

#include "app/shell/UserWrite.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

class AppDatabase;
class MainLoop;

// The one road of the writes a person makes: they are written one at a time, in the order posted, on a
// thread of their own with full patience (a write waits for another program's write until it lands),
// so that no window waits for the database. A write that fails stays first on the road and is tried
// again, after a pause that doubles from `firstRetry` up to a minute, until it lands: the writes behind
// it keep their order. The quit stops the road at once: a write waiting then gives up, and every record
// that has not landed is handed back, to be kept for the next start.
class UserWrites {
public:
    // What a failed try tells the main loop: the error's text.
    using Failed = std::function<void(const std::string& error)>;

    // `loop` runs what follows each write; both outlive the road.
    UserWrites(std::shared_ptr<AppDatabase> database, MainLoop& loop,
               std::chrono::milliseconds firstRetry = std::chrono::seconds(1));
    // Stops as stop() does.
    ~UserWrites();
    UserWrites(const UserWrites&) = delete;
    UserWrites& operator=(const UserWrites&) = delete;

    // Any thread. `landed` runs on the main loop once the write is stored; `failed` after each try that
    // failed (logged with the write's own failure line), the write staying on the road. Neither runs for
    // a write handed back at the quit.
    void post(UserWrite write, std::function<void()> landed = {}, Failed failed = {});
    // Work of the road whose own records are kept elsewhere (the next start's replay of the kept file,
    // which keeps what it could not store in that file): run in order with the writes, with the same
    // patience, and dropped at the quit or when it fails (logged as `what`).
    void postWork(std::function<void(const std::shared_ptr<AppDatabase>&)> work, std::string what);
    // The records posted and not landed yet, in order (the one being written included). Any thread.
    std::vector<UserWrite> pending() const;
    // Ends the road without waiting for the database and returns the records that have not landed, in
    // order, whatever the write under way was doing when the stop came; later posts are handed back by
    // pending(). Any thread but the road's own.
    std::vector<UserWrite> stop();

private:
    struct Item {
        std::optional<UserWrite> write;
        std::function<void(const std::shared_ptr<AppDatabase>&)> work;
        std::function<void()> landed;
        Failed failed;
        std::string what;
    };

    void run(std::stop_token stop);
    // Waits out the pause before the next try; false when the stop came first.
    bool pauseBeforeRetry(std::stop_token stop, std::chrono::milliseconds pause);

    std::shared_ptr<AppDatabase> m_database;
    MainLoop& m_loop;
    const std::chrono::milliseconds m_firstRetry;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items; // the front one is being written
    std::jthread m_thread;    // last: it stops before the items go
};

} // namespace quillmere
