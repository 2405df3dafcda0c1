#pragma once

#include "app/shell/UserWrite.h"
#include "core/notes/UnsavedNotes.h"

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
// so that no window waits for the database. A write that fails for a reason that passes with time (a
// failure of the store as a whole: another program's lock, a read-only file, a full disk or quota, an
// I/O error; see isPassingFailure) stays first on the road and is tried again, after a pause that
// doubles from `firstRetry` up to a minute, until it lands: the writes behind it keep their order. A
// write the store refuses for any other reason is tried `refusedTries` times in all, `firstRetry` apart,
// and then set aside in the run's file beside the unsaved notes (UnsavedNotes::AsideFile), so that it
// holds back none behind it; a write made for one set aside goes aside with it (UserWrite::belongsTo: a
// marked moment's note, whose row it would never find; a tick of a new todo, which would flip another
// todo), and so does typed text whose row is gone. The quit stops the road at once: a write waiting then
// gives up, and every record that has not landed is handed back, to be kept for the next start.
class UserWrites {
public:
    static constexpr int refusedTries = 3;

    // What a failed try tells the main loop: what keeps the write from landing (for a failure of the store
    // as a whole, passingFailureText()), and whether the write is given up. The text of a write given up
    // begins with what was not saved and where it went, and ends with why ("a new todo, set aside in
    // <file>: <error>"), or, when that file could not be written, says that it is kept for the next
    // start.
    using Failed = std::function<void(const std::string& error, bool givenUp)>;

    // `loop` runs what follows each write; both outlive the road. Writes given up are set aside beside
    // the unsaved-notes file of `asideFolder` (the data folder).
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
    // The run's file of writes set aside, which the start's restore, as work of the road, adds to as well.
    // The road's own thread only.
    UnsavedNotes::AsideFile& asideFile() { return m_aside; }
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
    // The write this road set aside that the write belongs to, if any.
    const UserWrite* writeSetAsideItBelongsTo(const UserWrite& write) const;
    void tell(const Item& item, std::string text, bool givenUp);

    std::shared_ptr<AppDatabase> m_database;
    MainLoop& m_loop;
    const std::chrono::milliseconds m_firstRetry;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items; // the front one is being written
    std::vector<UserWrite> m_unplaced; // given up, and their file could not be written
    // The road's own thread only: the writes it set aside, and the file they went to.
    std::vector<UserWrite> m_setAside;
    UnsavedNotes::AsideFile m_aside;
    std::jthread m_thread;    // last: it stops before the items go
};

} // namespace quillmere
