#include "app/shell/StoredKeyRead.h"

#include "core/settings/SettingsStore.h"

#include <mutex>
#include <thread>

namespace quillmere {

// What the read's thread and its owner share: the thread posts the answer only while the owner has not
// let go, under the lock the owner takes to let go, so the loop is never used once the owner is gone.
struct StoredKeyRead::Shared {
    std::mutex mutex;
    bool abandoned = false;
    MainLoop* loop = nullptr;
    Arrived arrived; // main thread only
};

StoredKeyRead::StoredKeyRead(CredentialStore& credentials, std::filesystem::path directory, MainLoop& loop,
                             Arrived arrived)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->loop = &loop;
    m_shared->arrived = std::move(arrived);
    std::thread([shared = m_shared, &credentials, directory = std::move(directory)] {
        const auto key = SettingsStore::readStoredKey(credentials, directory);
        const std::lock_guard lock(shared->mutex);
        if (shared->abandoned)
            return;
        shared->loop->post([shared, key] {
            // The owner may have gone between the post and this turn of the loop, on this same thread.
            if (shared->abandoned)
                return;
            // A copy: what it calls may end the read, and with it the function held here.
            const Arrived arrived = shared->arrived;
            arrived(key);
        });
    }).detach();
}

StoredKeyRead::~StoredKeyRead()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->arrived = nullptr;
}

} // namespace quillmere
