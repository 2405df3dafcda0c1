#pragma once

#include <string>
#include <string_view>

// The hint the clip host leaves for a running application after it stored a clip, sent as a datagram
// on the data folder's socket (core/storage/DataDirectorySocket.h).
namespace quillmere::ClipNotification {

// The application's bundle id followed by ".clip-stored".
inline std::string name(std::string_view appBundleId)
{
    return std::string(appBundleId) + ".clip-stored";
}

} // namespace quillmere::ClipNotification
