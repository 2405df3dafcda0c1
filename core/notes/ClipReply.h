#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

// What the clip host answers the browser for one clip: stored, or refused with a code and a message.
class ClipReply {
public:
    // The refusal codes the extension reads, stored by their raw texts.
    enum class Code {
        hostMissing, // "host-missing": answered by the extension itself when no host is connected
        privatePage, // "private": a private rule matches the clip
        unclippable, // "unclippable": the page's address or content cannot be clipped
        storeFailed, // "store-failed": reading or storing the clip failed
    };

    static ClipReply stored(std::int64_t clipId, bool inserted);
    static ClipReply refused(Code code, std::string message);

    static std::string_view codeText(Code code);

    bool isStored() const { return m_stored; }
    // The row of the clip in `web_clips`; 0 for a refusal.
    std::int64_t clipId() const { return m_clipId; }
    // True when a new row was made, false when the day's row of the page was updated.
    bool inserted() const { return m_inserted; }
    // The refusal's code and text for the user; storeFailed and empty for a stored clip.
    Code code() const { return m_code; }
    const std::string& message() const { return m_message; }

    // The body sent to the browser, compact with sorted keys: {"ok":true}, or
    // {"error":"<code>","message":"<message>"}.
    std::string json() const;

    friend bool operator==(const ClipReply&, const ClipReply&) = default;

private:
    ClipReply() = default;

    bool m_stored = false;
    std::int64_t m_clipId = 0;
    bool m_inserted = false;
    Code m_code = Code::storeFailed;
    std::string m_message;
};

} // namespace quillmere
