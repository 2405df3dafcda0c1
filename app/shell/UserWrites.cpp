#include "app/shell/UserWrites.h"

#include "core/base/Log.h"
#include "core/base/MainLoop.h"
#include "core/storage/AppDatabase.h"

#include <algorithm>
#include <exception>

namespace quillmere {

namespace {

constexpr std::chrono::milliseconds longestRetryPause = std::chrono::minutes(1);

} // namespace

UserWrites::UserWrites(std::shared_ptr<AppDatabase> database, MainLoop& loop, std::chrono::milliseconds firstRetry)
    : m_database(std::move(database))
    , m_loop(loop)
    , m_firstRetry(firstRetry)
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
    std::vector<UserWrite> records;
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

void UserWrites::run(std::stop_token stop)
{
    const AppDatabase::GiveUpOnStop giveUp(stop);
    const std::stop_callback wakeOnStop(stop, [this] {
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    });
    std::chrono::milliseconds pause = m_firstRetry;
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_items.empty() || stop.stop_requested(); });
            if (stop.stop_requested())
                return;
            item = m_items.front();
        }
        try {
            if (item.write)
                item.write->store(m_database, false);
            else
                item.work(m_database);
        } catch (const std::exception& error) {
            // A record stays on the road whatever failed it, the quit's own give-up included: it is
            // tried again, or handed back at the quit to be kept.
            if (stop.stop_requested())
                return;
            Log::failure(item.what, error);
            if (item.write) {
                if (item.failed)
                    m_loop.post([failed = std::move(item.failed), text = std::string(error.what())] { failed(text); });
                if (!pauseBeforeRetry(stop, pause))
                    return;
                pause = std::min(pause * 2, longestRetryPause);
                continue;
            }
        }
        pause = m_firstRetry;
        {
            std::lock_guard lock(m_mutex);
            m_items.pop_front();
        }
        if (item.landed)
            m_loop.post(std::move(item.landed));
    }
}

} // namespace quillmere
