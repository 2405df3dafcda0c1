#pragma once

#include "core/platform/CredentialStore.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere::test {

// An in-memory credential store that can be made unreachable. Calls record their thread and can be
// held until the test lets them go.
class FakeCredentialStore final : public CredentialStore {
public:
    FakeCredentialStore() = default;
    // Lets held calls go and waits until every call has left: a call nobody joins may still run.
    ~FakeCredentialStore() override;

    void store(std::string_view service, std::string_view account, std::string_view secret) override;
    std::optional<std::string> read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;

    // The entry as the test sets it or finds it, outside the calls: never held, not recorded.
    void putEntry(std::string_view service, std::string_view account, std::string_view secret);
    std::optional<std::string> entry(std::string_view service, std::string_view account) const;

    // While unreachable every operation fails with CredentialStoreError::Case::unreachable.
    void setReachable(bool reachable);
    // Calls wait (for ten seconds at most) until releaseCalls().
    void holdCalls();
    void releaseCalls();
    // The thread of every call, in the order they began.
    std::vector<std::thread::id> callThreads() const;
    // Calls that have begun and not yet returned.
    int callsRunning() const;
    // Every secret that store() put into an entry, in order.
    std::vector<std::string> secretsStored() const;

private:
    class Call;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_callsHeld = false;
    int m_callsRunning = 0;
    std::condition_variable m_callEnded;
    std::vector<std::thread::id> m_callThreads;
    std::vector<std::string> m_secretsStored;
    bool m_reachable = true;
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
};

} // namespace quillmere::test
