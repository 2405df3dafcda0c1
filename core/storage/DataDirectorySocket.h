#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// Short messages between the programs of one user that share a data folder, as Unix datagrams on
// "quillmere.socket" inside it (the folder is owner-only): the clip host's "clip stored" hint, and a
// second copy asking the recording one to quit or to open its overview. A folder whose socket path is
// too long for a socket address has its socket in the user's runtime folder ($XDG_RUNTIME_DIR, used only
// when it is the user's own and closed to others), named by a hash of the folder's path; without such a
// runtime folder it has none. The recording copy binds the socket while it holds the folder's lock;
// every datagram is checked to come from the same user.
namespace DataDirectorySocket {

inline constexpr std::string_view fileName = "quillmere.socket";
// The longest message; longer datagrams are cut and ignored by the receiver.
inline constexpr std::size_t maxMessageBytes = 256;

// Sends one datagram without waiting. False when nobody listens (no socket, or a stale one), or the
// message is empty or too long; never throws.
bool send(const std::filesystem::path& dataDirectory, std::string_view message);

// The receiving end. Binding replaces a socket file that nobody listens on any more.
class Listener {
public:
    // Fails with std::system_error when the socket cannot be made or bound, or the folder has no
    // socket path.
    explicit Listener(const std::filesystem::path& dataDirectory);
    Listener(Listener&& other) noexcept;
    Listener& operator=(Listener&&) = delete;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Closes the socket and removes its file.
    ~Listener();

    // A descriptor that becomes readable when a datagram waits, for the caller's event loop.
    int descriptor() const { return m_fd; }
    // The next waiting message from this user, skipping any from others or of the wrong size;
    // nothing when none waits. Never blocks.
    std::optional<std::string> receive();

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

} // namespace DataDirectorySocket

} // namespace quillmere
