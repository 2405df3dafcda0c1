#pragma once

#include "core/base/MainLoop.h"
#include "core/platform/CredentialStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillmere {

// One read of a data folder's model server key from the credential store, which answers over D-Bus
// and may take seconds (a Secret Service that has to start first, a keyring that asks). The read runs
// on a thread nobody waits for: destroying it returns at once, and an answer that comes later is
// dropped. Made and destroyed on the main thread.
class StoredKeyRead {
public:
    using Arrived = std::function<void(const std::optional<std::string>& key)>;

    // Starts the read; `arrived` runs on the loop with the key (none when none is kept or the store
    // cannot be reached), unless the read is destroyed first. The thread uses the credential store until
    // its call returns, even after the read is gone: the store must outlive that call, as the platform's
    // does. The loop is used only while the read lives.
    StoredKeyRead(CredentialStore& credentials, std::filesystem::path directory, MainLoop& loop, Arrived arrived);
    ~StoredKeyRead();
    StoredKeyRead(const StoredKeyRead&) = delete;
    StoredKeyRead& operator=(const StoredKeyRead&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace quillmere
