#include "core/notes/ClipReply.h"

#include "core/base/Json.h"

#include <utility>

namespace quillmere {

ClipReply ClipReply::stored(std::int64_t clipId, bool inserted)
{
    ClipReply reply;
    reply.m_stored = true;
    reply.m_clipId = clipId;
    reply.m_inserted = inserted;
    return reply;
}

ClipReply ClipReply::refused(Code code, std::string message)
{
    ClipReply reply;
    reply.m_code = code;
    reply.m_message = std::move(message);
    return reply;
}

std::string_view ClipReply::codeText(Code code)
{
    switch (code) {
    case Code::hostMissing:
        return "host-missing";
    case Code::privatePage:
        return "private";
    case Code::unclippable:
        return "unclippable";
    case Code::storeFailed:
        break;
    }
    return "store-failed";
}

std::string ClipReply::json() const
{
    try {
        if (m_stored)
            return Json::compact(Json::Value{{"ok", true}});
        return Json::compact(Json::Value{{"error", codeText(m_code)}, {"message", m_message}});
    } catch (const std::exception&) {
        return R"({"error":"store-failed"})";
    }
}

} // namespace quillmere
