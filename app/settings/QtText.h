#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillmere {

inline QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string stdText(const QString& text) { return text.toStdString(); }

} // namespace quillmere
