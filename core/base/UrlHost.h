#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The host of an absolute URL as written in it (percent-escapes decoded, letter case and a trailing dot
// kept); nothing when the text does not parse as an absolute URL or has no host.
std::optional<std::string> urlHost(const std::string& url);

// The one form two hosts are compared in: the UTS #46 ASCII form (lower case, international labels as
// "xn--" labels, width and compatibility variants mapped) without trailing dots. Nothing when no host
// remains.
std::optional<std::string> comparableHost(std::string_view host);

// The comparable host of the page a URL shows. A "view-source:" or "blob:" URL shows the page of the
// URL inside it. Nothing when the URL does not parse or has no host.
std::optional<std::string> pageHost(std::string_view url);

// The host a typed web domain names, as a rule keeps it: scheme, user name, port, path, query,
// leading dots, a leading "*." and trailing dots dropped, in the UTS #46 Unicode form (lower case,
// international letters shown as letters). "https://Bank.example:8443/login", "*.bank.example" and
// "bank.example." all name "bank.example". Nothing when the text names no host.
std::optional<std::string> typedDomainHost(std::string_view text);

} // namespace quillmere
