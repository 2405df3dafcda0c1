#include "app/shell/UserWrites.h"

#include "core/base/Log.h"
#include "core/base/MainLoop.h"
#include "core/notes/UnsavedNotes.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/PassingFailure.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quillmere {

namespace {

constexpr std::chrono::milliseconds longestRetryPause = std::chrono::minutes(1);

} // namespace

UserWrites::UserWrites(std::shared_ptr<AppDatabase> database, MainLoop& loop, std::filesystem::path asideFolder,
                       std::chrono::milliseconds firstRetry)
    : m_database(std::move(database))
    , m_loop(loop)
    , m_firstRetry(firstRetry)
    , m_aside(std::move(asideFolder))
    , m_thread([this](std::stop_token stop) { run(stop); })
{
}

UserWrites::~UserWrites()
{
    stop();
}

void UserWrites::post(UserWrite write, std::function<void()> landed, Failed failed)
{
    std::string what = write.failureWork();
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back({std::move(write), {}, std::move(landed), std::move(failed), std::move(what)});
    }
    m_wake.notify_one();
}

void UserWrites::postWork(std::function<void(const std::shared_ptr<AppDatabase>&)> work, std::string what)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back({std::nullopt, std::move(work), {}, {}, std::move(what)});
    }
    m_wake.notify_one();
}

std::vector<UserWrite> UserWrites::pending() const
{
    std::lock_guard lock(m_mutex);
    std::vector<UserWrite> records = m_unplaced;
    for (const Item& item : m_items)
        if (item.write)
            records.push_back(*item.write);
    return records;
}

std::vector<UserWrite> UserWrites::stop()
{
    m_thread.request_stop();
    // Its write gives up at once (AppDatabase::GiveUpOnStop): the join waits for no database.
    if (m_thread.joinable())
        m_thread.join();
    return pending();
}

bool UserWrites::pauseBeforeRetry(std::stop_token stop, std::chrono::milliseconds pause)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, pause, [&] { return stop.stop_requested(); });
}

void UserWrites::tell(const Item& item, std::string text, bool givenUp)
{
    if (item.failed)
        m_loop.post([failed = item.failed, text = std::move(text), givenUp] { failed(text, givenUp); });
}

const UserWrite* UserWrites::writeSetAsideItBelongsTo(const UserWrite& write) const
{
    const auto found = std::find_if(m_setAside.begin(), m_setAside.end(),
                                    [&](const UserWrite& setAside) { return write.belongsTo(setAside); });
    return found == m_setAside.end() ? nullptr : &*found;
}

void UserWrites::setAside(Item item, const std::string& error)
{
    m_setAside.push_back(*item.write);
    // What was not saved first: a status line cut at its end still says it.
    std::string text = item.write->description();
    bool placed = false;
    try {
        const auto file = m_aside.add({item.write->toJson()}, item.write->description() + " that cannot be stored");
        text += ", set aside in " + file.string() + ": " + error;
        placed = true;
    } catch (const std::exception& failure) {
        Log::failure("setting a write aside", failure);
        text += ", kept for the next start: " + error;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!placed)
            m_unplaced.push_back(*item.write);
        m_items.pop_front();
    }
    tell(item, std::move(text), true);
}

void UserWrites::run(std::stop_token stop)
{
    const AppDatabase::GiveUpOnStop giveUp(stop);
    const std::stop_callback wakeOnStop(stop, [this] {
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    });
    std::chrono::milliseconds pause = m_firstRetry;
    int refusals = 0;
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_items.empty() || stop.stop_requested(); });
            if (stop.stop_requested())
                return;
            item = m_items.front();
        }
        if (const UserWrite* target = item.write ? writeSetAsideItBelongsTo(*item.write) : nullptr) {
            setAside(std::move(item), "it was made for " + target->description() + ", which was set aside");
            continue;
        }
        try {
            if (!item.write) {
                item.work(m_database);
            } else if (item.write->store(m_database) == UserWrite::Outcome::foundNoRow) {
                if (item.write->carriesText()) {
                    setAside(std::move(item), "what it was typed for is gone");
                    refusals = 0;
                    pause = m_firstRetry;
                    continue;
                }
                Log::line("Quillmere: " + item.what + " found no row to change");
            }
        } catch (const std::exception& error) {
            // A record stays on the road whatever failed it, the quit's own give-up included, until it
            // is given up: it is tried again, or handed back at the quit to be kept.
            if (stop.stop_requested())
                return;
            Log::failure(item.what, error);
            if (item.write) {
                const bool passing = isPassingFailure(error);
                if (!passing && ++refusals >= refusedTries) {
                    setAside(std::move(item), error.what());
                    refusals = 0;
                    pause = m_firstRetry;
                    continue;
                }
                tell(item, passing ? passingFailureText(error) : error.what(), false);
                if (!pauseBeforeRetry(stop, passing ? pause : m_firstRetry))
                    return;
                if (passing)
                    pause = std::min(pause * 2, longestRetryPause);
                continue;
            }
        }
        pause = m_firstRetry;
        refusals = 0;
        {
            std::lock_guard lock(m_mutex);
            m_items.pop_front();
        }
        if (item.landed)
            m_loop.post(std::move(item.landed));
    }
}

} // namespace quillmere
