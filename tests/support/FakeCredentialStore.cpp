#include "tests/support/FakeCredentialStore.h"

#include <chrono>

namespace quillmere::test {

void FakeCredentialStore::check() const
{
    if (!m_reachable)
        throw CredentialStoreError::unreachable("no credential service in this test");
}

void FakeCredentialStore::store(std::string_view service, std::string_view account, std::string_view secret)
{
    std::lock_guard lock(m_mutex);
    check();
    m_entries[{std::string(service), std::string(account)}] = std::string(secret);
}

FakeCredentialStore::~FakeCredentialStore()
{
    releaseReads();
    std::unique_lock lock(m_mutex);
    m_readEnded.wait(lock, [this] { return m_readsRunning == 0; });
}

std::optional<std::string> FakeCredentialStore::read(std::string_view service, std::string_view account)
{
    std::unique_lock lock(m_mutex);
    m_readThreads.push_back(std::this_thread::get_id());
    ++m_readsRunning;
    m_released.wait_for(lock, std::chrono::seconds(10), [this] { return !m_readsHeld; });
    // The destructor waits for this under the lock, which the read keeps until it returns.
    --m_readsRunning;
    m_readEnded.notify_all();
    check();
    const auto found = m_entries.find({std::string(service), std::string(account)});
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

void FakeCredentialStore::remove(std::string_view service, std::string_view account)
{
    std::lock_guard lock(m_mutex);
    check();
    m_entries.erase({std::string(service), std::string(account)});
}

void FakeCredentialStore::holdReads()
{
    std::lock_guard lock(m_mutex);
    m_readsHeld = true;
}

void FakeCredentialStore::releaseReads()
{
    {
        std::lock_guard lock(m_mutex);
        m_readsHeld = false;
    }
    m_released.notify_all();
}

std::vector<std::thread::id> FakeCredentialStore::readThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_readThreads;
}

int FakeCredentialStore::readsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_readsRunning;
}

void FakeCredentialStore::setReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_reachable = reachable;
}

} // namespace quillmere::test
