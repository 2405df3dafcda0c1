#pragma once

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

} // namespace quillmere
