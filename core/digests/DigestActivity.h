#pragma once

#include <string>

namespace quillmere {

// What a digest service is doing about one meeting or clip: waiting in its queue, being written by
// the model, or failed on its last run (until it is accepted again).
struct DigestActivity {
    enum class Kind { failed, queued, generating };

    Kind kind = Kind::queued;
    std::string message{}; // the failure text of `failed`; empty otherwise

    static DigestActivity failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static DigestActivity queued() { return {Kind::queued, {}}; }
    static DigestActivity generating() { return {Kind::generating, {}}; }

    friend bool operator==(const DigestActivity&, const DigestActivity&) = default;
};

} // namespace quillmere
