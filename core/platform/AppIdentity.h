#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// What Quillmere knows an application by: the stand-in for a bundle identifier (stored with spans,
// rules and screenshots, and matched against them) and the name shown to the user.
struct AppIdentity {
    static constexpr std::string_view quillmereBundleId = "de.orvanto.Quillmere";
    static constexpr std::string_view quillmereName = "Quillmere";
    // Every Microsoft Teams client, whichever the user runs.
    static constexpr std::string_view teamsBundleId = "com.microsoft.teams2";

    std::string bundleId;
    std::string name;

    // This application.
    static AppIdentity quillmere() { return {std::string(quillmereBundleId), std::string(quillmereName)}; }

    friend bool operator==(const AppIdentity&, const AppIdentity&) = default;
};

} // namespace quillmere
