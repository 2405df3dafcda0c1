#include "core/platform/KeyFile.h"

namespace quillmere {

namespace {

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string unescaped(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        switch (raw[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            out += raw[i];
        }
    }
    return out;
}

} // namespace

KeyFile KeyFile::parse(std::string_view text)
{
    KeyFile file;
    std::map<std::string, std::string, std::less<>>* group = nullptr;
    bool repeatedGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmedBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string name(line.substr(1, line.size() - 2));
            repeatedGroup = file.m_groups.contains(name);
            group = &file.m_groups[name];
            continue;
        }
        const auto equals = line.find('=');
        if (!group || repeatedGroup || equals == std::string_view::npos)
            continue;
        const std::string key(trimmedBlanks(line.substr(0, equals)));
        if (!key.empty())
            group->try_emplace(key, unescaped(trimmedBlanks(line.substr(equals + 1))));
    }
    return file;
}

std::optional<std::string> KeyFile::value(std::string_view group, std::string_view key) const
{
    const auto g = m_groups.find(group);
    if (g == m_groups.end())
        return std::nullopt;
    const auto k = g->second.find(key);
    if (k == g->second.end())
        return std::nullopt;
    return k->second;
}

} // namespace quillmere
