#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

// The core's texts (UTF-8 and UTF-16) as Qt's, and back.
inline QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QString qText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string stdText(const QString& text)
{
    return text.toStdString();
}

inline QString fromU16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

} // namespace quillmere
