#pragma once

#include "core/platform/CredentialStoreError.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The user's store of secrets: generic password entries, each named by a service and an account.
// Every operation may block briefly on the service and fails with CredentialStoreError.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // Creates or replaces the entry.
    virtual void store(std::string_view service, std::string_view account, std::string_view secret) = 0;
    // The entry's secret; nothing when there is no such entry.
    virtual std::optional<std::string> read(std::string_view service, std::string_view account) = 0;
    // Deletes the entry; deleting a missing entry is not an error.
    virtual void remove(std::string_view service, std::string_view account) = 0;
};

} // namespace quillmere
