#pragma once

#include "app/shell/UserWrite.h"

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
// so that no window waits for the database. The quit stops it at once: a write waiting then gives up,
// and every record that has not landed is handed back, to be kept for the next start.
class UserWrites {
public:
    // `loop` runs what follows each write; both outlive the road.
    UserWrites(std::shared_ptr<AppDatabase> database, MainLoop& loop);
    // Stops as stop() does.
    ~UserWrites();
    UserWrites(const UserWrites&) = delete;
    UserWrites& operator=(const UserWrites&) = delete;

    // Any thread. `landed` runs on the main loop once the write is stored, or failed for a reason other
    // than the quit (logged): not when it is handed back at the quit.
    void post(UserWrite write, std::function<void()> landed = {});
    // Work of the road whose own records are kept elsewhere (the next start's replay of the kept file,
    // which keeps what it could not store in that file): run in order with the writes, with the same
    // patience, and dropped at the quit.
    void postWork(std::function<void(const std::shared_ptr<AppDatabase>&)> work, std::string what);
    // The records posted and not landed yet, in order (the one being written included). Any thread.
    std::vector<UserWrite> pending() const;
    // Ends the road without waiting for the database and returns the records that have not landed, in
    // order; later posts are handed back by pending(). Any thread but the road's own.
    std::vector<UserWrite> stop();

private:
    struct Item {
        std::optional<UserWrite> write;
        std::function<void(const std::shared_ptr<AppDatabase>&)> work;
        std::function<void()> landed;
        std::string what;
    };

    void run(std::stop_token stop);

    std::shared_ptr<AppDatabase> m_database;
    MainLoop& m_loop;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items; // the front one is being written
    std::jthread m_thread;    // last: it stops before the items go
};

} // namespace quillmere
