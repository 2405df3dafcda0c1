#pragma once

#include "app/shell/UserWrite.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere {

class AppDatabase;
class MainLoop;

// The one road of the writes a person makes: they are written one at a time, in the order posted, on a
// thread of their own with full patience (a write waits for another program's write until it lands),
// so that no window waits for the database. A write that fails for a reason that passes with time
// (another program's lock, a full disk: see isPassingFailure) stays first on the road and is tried again,
// after a pause that doubles from `firstRetry` up to a minute, until it lands: the writes behind it keep
// their order. A write the store refuses for any other reason is tried `refusedTries` times in all,
// `firstRetry` apart, and then set aside in a file beside the unsaved notes (UnsavedNotes::setAside), so
// that it holds back none behind it; a marked moment's note goes aside with its moment, whose row it
// would never find. The quit stops the road at once: a write waiting then gives up, and
// every record that has not landed is handed back, to be kept for the next start.
class UserWrites {
public:
    static constexpr int refusedTries = 3;

    // What a failed try tells the main loop: the error's text, and whether the write is given up. The
    // text of a write given up goes on to say where it was set aside ("…; a new todo was set aside in
    // <file>"), or, when that file could not be written, that it is kept for the next start.
    using Failed = std::function<void(const std::string& error, bool givenUp)>;

    // `loop` runs what follows each write; both outlive the road. Writes given up are set aside in
    // `asideFolder` (the data folder).
    UserWrites(std::shared_ptr<AppDatabase> database, MainLoop& loop, std::filesystem::path asideFolder,
               std::chrono::milliseconds firstRetry = std::chrono::seconds(1));
    // Stops as stop() does.
    ~UserWrites();
    UserWrites(const UserWrites&) = delete;
    UserWrites& operator=(const UserWrites&) = delete;

    // Any thread. `landed` runs on the main loop once the write is stored; `failed` after each try that
    // failed (logged with the write's own failure line), the last time when the write is given up.
    // Neither runs for a write handed back at the quit.
    void post(UserWrite write, std::function<void()> landed = {}, Failed failed = {});
    // Work of the road whose own records are kept elsewhere (the next start's replay of the kept file,
    // which keeps what it could not store in that file): run in order with the writes, with the same
    // patience, and dropped at the quit or when it fails (logged as `what`).
    void postWork(std::function<void(const std::shared_ptr<AppDatabase>&)> work, std::string what);
    // The records posted and not landed yet, in order (the one being written included), and those given
    // up whose file could not be written. Any thread.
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
    // Takes the front write off the road into the file of writes set aside, and tells its `failed`.
    void setAside(Item item, const std::string& error);
    // Whether the write is the note of a marked moment this road set aside.
    bool belongsToAMomentSetAside(const UserWrite& write) const;
    void tell(const Item& item, std::string text, bool givenUp);

    std::shared_ptr<AppDatabase> m_database;
    MainLoop& m_loop;
    const std::filesystem::path m_asideFolder;
    const std::chrono::milliseconds m_firstRetry;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items; // the front one is being written
    std::vector<UserWrite> m_unplaced; // given up, and their file could not be written
    // The pictures (taken at, path) of the marked moments set aside; the road's own thread only.
    std::vector<std::pair<Instant, std::string>> m_momentsAside;
    std::jthread m_thread;    // last: it stops before the items go
};

} // namespace quillmere
