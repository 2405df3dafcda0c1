#include "core/notes/ClipMessage.h"

#include "core/base/Json.h"

namespace quillmere {

namespace {

std::optional<std::string> requiredText(const Json::Value& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace

std::optional<ClipMessage> ClipMessage::decode(std::string_view json)
{
    const auto value = Json::parse(json);
    if (!value || !value->is_object())
        return std::nullopt;
    auto url = requiredText(*value, "url");
    auto title = requiredText(*value, "title");
    auto markdown = requiredText(*value, "markdown");
    const auto browserText = requiredText(*value, "browser");
    if (!url || !title || !markdown || !browserText)
        return std::nullopt;
    const auto browser = clipBrowserFromText(*browserText);
    if (!browser)
        return std::nullopt;
    std::optional<double> clippedAt;
    if (const auto found = value->find("clippedAt"); found != value->end() && !found->is_null()) {
        if (!found->is_number())
            return std::nullopt;
        clippedAt = found->get<double>();
    }
    return ClipMessage{std::move(*url), std::move(*title), std::move(*markdown), clippedAt, *browser};
}

std::string ClipMessage::json() const
{
    Json::Value object{{"url", url}, {"title", title}, {"markdown", markdown}, {"browser", clipBrowserText(browser)}};
    if (clippedAt)
        object["clippedAt"] = *clippedAt;
    return Json::compact(object);
}

} // namespace quillmere
