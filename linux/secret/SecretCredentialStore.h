#pragma once

#include "core/platform/CredentialStore.h"

namespace quillmere {

// Generic passwords in the Secret Service (gnome-keyring, KWallet) through libsecret, stored in the
// default collection under the schema "de.orvanto.Quillmere.Password" with the attributes "service"
// and "account". Without a Secret Service on the session bus every operation fails as unreachable.
class SecretCredentialStore final : public CredentialStore {
public:
    void store(std::string_view service, std::string_view account, std::string_view secret) override;
    std::optional<std::string> read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;
};

} // namespace quillmere
