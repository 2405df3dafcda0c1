#pragma once

#include "core/platform/CredentialStore.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere::test {

// An in-memory credential store that can be made unreachable. Reads record their thread and can be
// held until the test lets them go.
class FakeCredentialStore final : public CredentialStore {
public:
    FakeCredentialStore() = default;
    // Lets held reads go and waits until every read has left: a read nobody joins may still run.
    ~FakeCredentialStore() override;

    void store(std::string_view service, std::string_view account, std::string_view secret) override;
    std::optional<std::string> read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;

    // While unreachable every operation fails with CredentialStoreError::Case::unreachable.
    void setReachable(bool reachable);
    // Reads wait (for ten seconds at most) until releaseReads().
    void holdReads();
    void releaseReads();
    std::vector<std::thread::id> readThreads() const;
    // Reads that have begun and not yet returned.
    int readsRunning() const;

private:
    void check() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_readsHeld = false;
    int m_readsRunning = 0;
    std::condition_variable m_readEnded;
    std::vector<std::thread::id> m_readThreads;
    bool m_reachable = true;
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
};

} // namespace quillmere::test
