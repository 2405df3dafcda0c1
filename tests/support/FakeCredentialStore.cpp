#include "tests/support/FakeCredentialStore.h"

#include <chrono>

namespace quillmere::test {

// One call, from its start (after a hold) to its end, under the store's lock: it fails at once while
// the store is unreachable.
class FakeCredentialStore::Call {
public:
    explicit Call(FakeCredentialStore& store)
        : m_store(store)
        , m_lock(store.m_mutex)
    {
        m_store.m_callThreads.push_back(std::this_thread::get_id());
        ++m_store.m_callsRunning;
        m_store.m_released.wait_for(m_lock, std::chrono::seconds(10), [this] { return !m_store.m_callsHeld; });
        if (!m_store.m_reachable) {
            leave();
            throw CredentialStoreError::unreachable("no credential service in this test");
        }
    }
    ~Call()
    {
        if (m_lock.owns_lock())
            leave();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    std::map<std::pair<std::string, std::string>, std::string>& entries() { return m_store.m_entries; }

private:
    // The destructor waits for this under the lock, which the call keeps until it returns.
    void leave()
    {
        --m_store.m_callsRunning;
        m_store.m_callEnded.notify_all();
        m_lock.unlock();
    }

    FakeCredentialStore& m_store;
    std::unique_lock<std::mutex> m_lock;
};

FakeCredentialStore::~FakeCredentialStore()
{
    releaseCalls();
    std::unique_lock lock(m_mutex);
    m_callEnded.wait(lock, [this] { return m_callsRunning == 0; });
}

void FakeCredentialStore::store(std::string_view service, std::string_view account, std::string_view secret)
{
    Call call(*this);
    call.entries()[{std::string(service), std::string(account)}] = std::string(secret);
    m_secretsStored.emplace_back(secret);
}

std::optional<std::string> FakeCredentialStore::read(std::string_view service, std::string_view account)
{
    Call call(*this);
    const auto found = call.entries().find({std::string(service), std::string(account)});
    if (found == call.entries().end())
        return std::nullopt;
    return found->second;
}

void FakeCredentialStore::remove(std::string_view service, std::string_view account)
{
    Call call(*this);
    call.entries().erase({std::string(service), std::string(account)});
}

void FakeCredentialStore::putEntry(std::string_view service, std::string_view account, std::string_view secret)
{
    std::lock_guard lock(m_mutex);
    m_entries[{std::string(service), std::string(account)}] = std::string(secret);
}

std::optional<std::string> FakeCredentialStore::entry(std::string_view service, std::string_view account) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find({std::string(service), std::string(account)});
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

void FakeCredentialStore::holdCalls()
{
    std::lock_guard lock(m_mutex);
    m_callsHeld = true;
}

void FakeCredentialStore::releaseCalls()
{
    {
        std::lock_guard lock(m_mutex);
        m_callsHeld = false;
    }
    m_released.notify_all();
}

std::vector<std::thread::id> FakeCredentialStore::callThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_callThreads;
}

std::vector<std::string> FakeCredentialStore::secretsStored() const
{
    std::lock_guard lock(m_mutex);
    return m_secretsStored;
}

int FakeCredentialStore::callsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_callsRunning;
}

void FakeCredentialStore::setReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_reachable = reachable;
}

} // namespace quillmere::test
