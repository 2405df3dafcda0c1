#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// A 128-bit universally unique identifier.
class Uuid {
public:
    // The nil identifier (all zero).
    Uuid() = default;

    // A new random (version 4) identifier.
    static Uuid random();
    // Reads the 36-character form (8-4-4-4-12 hexadecimal digits, either case); nothing otherwise.
    static std::optional<Uuid> parse(std::string_view text);

    // The 36-character form in upper case.
    std::string text() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    friend struct UuidHash;
    std::array<std::uint8_t, 16> m_bytes{};
};

struct UuidHash {
    std::size_t operator()(const Uuid& uuid) const;
};

} // namespace quillmere
