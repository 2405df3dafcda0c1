#include "tests/support/FakeCredentialStore.h"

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

std::optional<std::string> FakeCredentialStore::read(std::string_view service, std::string_view account)
{
    std::lock_guard lock(m_mutex);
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

void FakeCredentialStore::setReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_reachable = reachable;
}

} // namespace quillmere::test
