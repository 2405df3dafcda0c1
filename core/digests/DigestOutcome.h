#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quillmere {

// How one digest run ended: the stored version (with its row id), or a failure text for the user.
template <typename Digest>
class DigestOutcome {
public:
    static DigestOutcome stored(Digest digest) { return DigestOutcome(std::move(digest)); }
    static DigestOutcome failed(std::string message) { return DigestOutcome(std::move(message)); }

    bool isStored() const { return std::holds_alternative<Digest>(m_value); }
    // Only for a stored outcome.
    const Digest& digest() const { return std::get<Digest>(m_value); }
    // Only for a failed outcome.
    const std::string& message() const { return std::get<std::string>(m_value); }

    friend bool operator==(const DigestOutcome&, const DigestOutcome&) = default;

private:
    explicit DigestOutcome(std::variant<Digest, std::string> value)
        : m_value(std::move(value))
    {
    }

    std::variant<Digest, std::string> m_value;
};

} // namespace quillmere
