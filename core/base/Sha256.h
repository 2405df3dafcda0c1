#pragma once

#include <nettle/sha2.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The SHA-256 digest of the bytes.
Sha256Digest sha256(std::string_view bytes);

// The digest as lower-case hexadecimal, two digits per byte, without separator (64 characters).
std::string hexDigits(const Sha256Digest& digest);

// SHA-256 over bytes given in pieces: the digest is that of the pieces joined, however they are cut.
// finish() returns the digest and starts the hasher afresh.
class Sha256Hasher {
public:
    Sha256Hasher();

    void add(std::string_view bytes);
    Sha256Digest finish();

private:
    sha256_ctx m_context;
};

} // namespace quillmere
