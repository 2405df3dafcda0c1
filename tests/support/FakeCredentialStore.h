#pragma once

#include "core/platform/CredentialStore.h"

#include <map>
#include <mutex>
#include <utility>

namespace quillmere::test {

// An in-memory credential store that can be made unreachable.
class FakeCredentialStore final : public CredentialStore {
public:
    void store(std::string_view service, std::string_view account, std::string_view secret) override;
    std::optional<std::string> read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;

    // While unreachable every operation fails with CredentialStoreError::Case::unreachable.
    void setReachable(bool reachable);

private:
    void check() const;

    mutable std::mutex m_mutex;
    bool m_reachable = true;
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
};

} // namespace quillmere::test
