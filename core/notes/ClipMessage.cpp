#include "core/notes/ClipMessage.h"

#include "core/base/Json.h"

#include <rapidjson/reader.h>

#include <cstdint>

namespace quillmere {

namespace {

// Deeper values are refused rather than followed: each open level is a level of the reader's recursion.
constexpr int maximumDepth = 512;

// One member of the top-level object, as last given.
struct Member {
    enum class Kind { absent, text, number, null, other };
    Kind kind = Kind::absent;
    std::string_view text = {};
    double number = 0;
};

// Takes the members of the top-level object that a clip message is made of, ignoring the others,
// while the reader unescapes every text where it stands.
class MessageMembers : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MessageMembers> {
public:
    Member url, title, markdown, clippedAt, browser;

    bool StartObject() { return open(); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray()
    {
        set(Member{Member::Kind::other});
        return m_depth > 0 && open();
    }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (m_depth == 1)
            m_key = std::string_view(text, length);
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return set(Member{Member::Kind::text, std::string_view(text, length)});
    }
    bool Null() { return set(Member{Member::Kind::null}); }
    bool Bool(bool) { return set(Member{Member::Kind::other}); }
    bool Int(int value) { return number(value); }
    bool Uint(unsigned value) { return number(value); }
    bool Int64(std::int64_t value) { return number(static_cast<double>(value)); }
    bool Uint64(std::uint64_t value) { return number(static_cast<double>(value)); }
    bool Double(double value) { return number(value); }

private:
    bool open()
    {
        if (m_depth == 1)
            set(Member{Member::Kind::other});
        return ++m_depth <= maximumDepth;
    }
    bool close()
    {
        --m_depth;
        return true;
    }
    bool number(double value) { return set(Member{Member::Kind::number, {}, value}); }
    // A value of the top-level object goes to its member; a value outside any object is no message.
    bool set(const Member& value)
    {
        if (m_depth != 1)
            return m_depth > 1;
        if (Member* member = named(m_key))
            *member = value;
        return true;
    }
    Member* named(std::string_view key)
    {
        if (key == "url")
            return &url;
        if (key == "title")
            return &title;
        if (key == "markdown")
            return &markdown;
        if (key == "clippedAt")
            return &clippedAt;
        if (key == "browser")
            return &browser;
        return nullptr;
    }

    int m_depth = 0;
    std::string_view m_key;
};

// The body as the reader's source and, for texts unescaped where they stand, its destination, bounded
// by the body's own end: the reader takes a zero byte for the end of the text, and past the end it gets
// nothing else, however many bytes an unfinished UTF-8 sequence still asks for.
class BodyStream {
public:
    using Ch = char;

    explicit BodyStream(std::string& body)
        : m_begin(body.data())
        , m_end(body.data() + body.size())
        , m_read(m_begin)
        , m_write(m_begin)
    {
    }

    Ch Peek() const { return m_read < m_end ? *m_read : '\0'; }
    Ch Take() { return m_read < m_end ? *m_read++ : '\0'; }
    std::size_t Tell() const { return static_cast<std::size_t>(m_read - m_begin); }

    Ch* PutBegin() { return m_write = m_read; }
    // Unescaping only shortens a text, so what is written lies behind what was read; a write at the
    // end can only follow a read past it, which has already failed the text, and is dropped.
    void Put(Ch c)
    {
        if (m_write < m_end)
            *m_write++ = c;
    }
    void Flush() {}
    std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(m_write - begin); }

private:
    char* m_begin;
    char* m_end;
    char* m_read;
    char* m_write;
};

// The reader writes an escaped lone surrogate (\udc00) as the three bytes UTF-8 keeps for none:
// a text that holds one is not JSON.
bool holdsEncodedSurrogate(std::string_view text)
{
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos; at = text.find('\xED', at + 1)) {
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0)
            return true;
    }
    return false;
}

std::optional<std::string_view> text(const Member& member)
{
    if (member.kind != Member::Kind::text || holdsEncodedSurrogate(member.text))
        return std::nullopt;
    return member.text;
}

} // namespace

std::optional<ClipMessage::View> ClipMessage::decodeInPlace(std::string& json)
{
    // The reader takes a zero byte for the end of the text; JSON has none outside a string, and none
    // unescaped inside one.
    if (json.find('\0') != std::string::npos)
        return std::nullopt;
    MessageMembers members;
    BodyStream stream(json);
    rapidjson::Reader reader;
    // Neither the iterative parser nor full-precision numbers: both use the reader's own stack, whose
    // first push offsets a null pointer. Without them an in-place parse never touches that stack, the
    // handler's depth limit bounds the recursion, and a clip time is an integer count of milliseconds,
    // which reads exactly either way.
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    if (reader.Parse<flags>(stream, members).IsError())
        return std::nullopt;
    const auto url = text(members.url);
    const auto title = text(members.title);
    const auto markdown = text(members.markdown);
    const auto browserText = text(members.browser);
    if (!url || !title || !markdown || !browserText)
        return std::nullopt;
    const auto browser = clipBrowserFromText(*browserText);
    if (!browser)
        return std::nullopt;
    std::optional<double> clippedAt;
    switch (members.clippedAt.kind) {
    case Member::Kind::absent:
    case Member::Kind::null: break;
    case Member::Kind::number: clippedAt = members.clippedAt.number; break;
    case Member::Kind::text:
    case Member::Kind::other: return std::nullopt;
    }
    return View{*url, *title, *markdown, clippedAt, *browser};
}

std::optional<ClipMessage> ClipMessage::decode(std::string_view json)
{
    std::string text(json);
    const auto view = decodeInPlace(text);
    if (!view)
        return std::nullopt;
    return ClipMessage{std::string(view->url), std::string(view->title), std::string(view->markdown), view->clippedAt,
                       view->browser};
}

ClipMessage::View ClipMessage::view() const
{
    return View{url, title, markdown, clippedAt, browser};
}

std::string ClipMessage::json() const
{
    Json::Value object{{"url", url}, {"title", title}, {"markdown", markdown}, {"browser", clipBrowserText(browser)}};
    if (clippedAt)
        object["clippedAt"] = *clippedAt;
    return Json::compact(object);
}

} // namespace quillmere
