#include "core/base/Sha256.h"

namespace quillmere {

Sha256Digest sha256(std::string_view bytes)
{
    Sha256Hasher hasher;
    hasher.add(bytes);
    return hasher.finish();
}

std::string hexDigits(const Sha256Digest& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

Sha256Hasher::Sha256Hasher()
{
    sha256_init(&m_context);
}

void Sha256Hasher::add(std::string_view bytes)
{
    sha256_update(&m_context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

Sha256Digest Sha256Hasher::finish()
{
    static_assert(std::tuple_size_v<Sha256Digest> == SHA256_DIGEST_SIZE);
    Sha256Digest digest{};
    sha256_digest(&m_context, digest.size(), digest.data());
    return digest;
}

} // namespace quillmere
