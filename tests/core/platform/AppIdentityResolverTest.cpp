#include "core/platform/AppIdentityResolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

DesktopEntries installedApplications()
{
    return DesktopEntries({
        {.id = "debian-xterm", .name = "XTerm", .startupWmClass = "XTerm", .executable = "xterm"},
        {.id = "org.gnome.TextEditor", .name = "Text Editor", .startupWmClass = "", .executable = "gnome-text-editor"},
        {.id = "org.kde.dolphin", .name = "Dolphin", .startupWmClass = "", .executable = "dolphin"},
        {.id = "code", .name = "Visual Studio Code", .startupWmClass = "Code", .executable = "code"},
        {.id = "firefox-esr", .name = "Firefox ESR", .startupWmClass = "", .executable = "firefox-esr"},
        {.id = "org.gnome.Calculator", .name = "Calculator", .startupWmClass = "", .executable = "gnome-calculator"},
        {.id = "chromium", .name = "Chromium Web Browser", .startupWmClass = "chromium", .executable = "chromium"},
        {.id = "gimp", .name = "GNU Image Manipulation Program", .startupWmClass = "", .executable = "gimp-2.10"},
    });
}

struct Case {
    const char* what;
    AppClues clues;
    std::optional<AppIdentity> expected;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

class AppIdentityResolution : public ::testing::TestWithParam<Case> {};

TEST_P(AppIdentityResolution, resolvesTheApplicationFromItsClues)
{
    const AppIdentityResolver resolver(installedApplications());
    EXPECT_EQ(resolver.resolve(GetParam().clues), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppIdentityResolution,
    ::testing::Values(
        Case{"a desktop entry found by StartupWMClass, whatever the case",
             {.wmClassInstance = "xterm", .wmClassName = "xterm", .binary = "xterm"},
             AppIdentity{"debian-xterm", "XTerm"}},
        Case{"the GTK application id names the desktop file",
             {.gtkApplicationId = "org.gnome.TextEditor", .wmClassInstance = "gnome-text-editor", .wmClassName = "Gnome-text-editor"},
             AppIdentity{"org.gnome.TextEditor", "Text Editor"}},
        Case{"the KDE desktop file hint, with its suffix",
             {.kdeDesktopFile = "org.kde.dolphin.desktop", .wmClassInstance = "dolphin", .wmClassName = "dolphin"},
             AppIdentity{"org.kde.dolphin", "Dolphin"}},
        Case{"a GTK id without an installed entry is still the id",
             {.gtkApplicationId = "org.example.Unlisted", .wmClassName = "Unlisted"},
             AppIdentity{"org.example.Unlisted", "Unlisted"}},
        Case{"a desktop entry whose id is the WM_CLASS class",
             {.wmClassInstance = "Navigator", .wmClassName = "firefox-esr", .binary = "firefox-esr"},
             AppIdentity{"firefox-esr", "Firefox ESR"}},
        Case{"a desktop entry found by the executable alone",
             {.wmClassInstance = "gimp", .wmClassName = "Gimp", .binary = "gimp-2.10"},
             AppIdentity{"gimp", "GNU Image Manipulation Program"}},
        Case{"a Flatpak application with its exported entry",
             {.wmClassInstance = "gnome-calculator", .wmClassName = "Gnome-calculator", .flatpakId = "org.gnome.Calculator"},
             AppIdentity{"org.gnome.Calculator", "Calculator"}},
        Case{"a Flatpak application without an entry is its Flatpak id",
             {.wmClassInstance = "tool", .wmClassName = "Tool", .flatpakId = "org.example.Tool"},
             AppIdentity{"org.example.Tool", "Tool"}},
        Case{"nothing installed: the WM_CLASS class",
             {.wmClassInstance = "scratch", .wmClassName = "Scratch", .binary = "scratch-bin"},
             AppIdentity{"Scratch", "Scratch"}},
        Case{"a process known only by its binary", {.binary = "recorder"}, AppIdentity{"recorder", "recorder"}},
        Case{"Chromium is known as Google Chrome's id, even with a profile in its instance",
             {.wmClassInstance = "chromium (/tmp/profile)", .wmClassName = "Chromium", .binary = "chromium"},
             AppIdentity{"com.google.Chrome", "Chromium"}},
        Case{"Google Chrome", {.wmClassInstance = "google-chrome", .wmClassName = "Google-chrome", .binary = "chrome"},
             AppIdentity{"com.google.Chrome", "Google Chrome"}},
        Case{"Chromium as a Flatpak", {.wmClassName = "Chromium-browser", .flatpakId = "org.chromium.Chromium"},
             AppIdentity{"com.google.Chrome", "Chromium"}},
        Case{"Brave", {.wmClassInstance = "brave-browser", .wmClassName = "Brave-browser", .binary = "brave"},
             AppIdentity{"com.brave.Browser", "Brave Browser"}},
        Case{"the Teams binary of an audio stream", {.binary = "teams"}, AppIdentity{"com.microsoft.teams2", "Microsoft Teams"}},
        Case{"Teams for Linux", {.wmClassInstance = "teams-for-linux", .wmClassName = "teams-for-linux"},
             AppIdentity{"com.microsoft.teams2", "Teams for Linux"}},
        Case{"the Microsoft Teams class", {.wmClassInstance = "microsoft teams - preview", .wmClassName = "Microsoft Teams - Preview"},
             AppIdentity{"com.microsoft.teams2", "Microsoft Teams"}},
        Case{"this application", {.wmClassInstance = "quillmere", .wmClassName = "Quillmere", .binary = "quillmere"},
             AppIdentity{"de.orvanto.Quillmere", "Quillmere"}},
        Case{"Safari has no Linux form", {.wmClassName = "Safari"}, AppIdentity{"Safari", "Safari"}},
        Case{"no clue at all", {}, std::nullopt}));

struct InstalledCase {
    const char* what;
    DesktopEntry entry;
    std::string_view bundleId;
};

void PrintTo(const InstalledCase& c, std::ostream* out)
{
    *out << c.what;
}

class InstalledApplication : public ::testing::TestWithParam<InstalledCase> {};

TEST_P(InstalledApplication, isInstalledUnderTheIdItsWindowsWouldHave)
{
    const AppIdentityResolver resolver(DesktopEntries({GetParam().entry}));
    EXPECT_TRUE(resolver.isInstalled(GetParam().bundleId));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledApplication,
    ::testing::Values(
        InstalledCase{"Chromium's entry", {.id = "chromium", .name = "Chromium", .startupWmClass = "chromium", .executable = "chromium"},
                      "com.google.Chrome"},
        InstalledCase{"Google Chrome's entry, started through a wrapper",
                      {.id = "google-chrome", .name = "Google Chrome", .executable = "google-chrome-stable"},
                      "com.google.Chrome"},
        InstalledCase{"an entry of an unknown id that starts Brave",
                      {.id = "web-browser", .name = "Web", .executable = "brave-browser"}, "com.brave.Browser"},
        InstalledCase{"Brave as an exported Flatpak", {.id = "com.brave.Browser", .name = "Brave", .executable = "flatpak"},
                      "com.brave.Browser"},
        InstalledCase{"a Teams client", {.id = "teams-for-linux", .name = "Teams for Linux", .executable = "teams-for-linux"},
                      "com.microsoft.teams2"},
        InstalledCase{"any other application under its desktop-file id",
                      {.id = "org.gnome.TextEditor", .name = "Text Editor", .executable = "gnome-text-editor"},
                      "org.gnome.TextEditor"}));

TEST(AppIdentityResolver, knowsNoApplicationThatNoEntryResolvesTo)
{
    const AppIdentityResolver resolver(installedApplications());
    EXPECT_TRUE(resolver.isInstalled("com.google.Chrome"));
    EXPECT_FALSE(resolver.isInstalled("com.brave.Browser"));
    EXPECT_FALSE(resolver.isInstalled("com.apple.Safari"));
    EXPECT_FALSE(resolver.isInstalled(""));
    EXPECT_FALSE(AppIdentityResolver(DesktopEntries()).isInstalled("com.google.Chrome"));
}

TEST(AppIdentityResolver, namesTheInstalledApplicationsAnIdentityStandsForOnceEach)
{
    const AppIdentityResolver resolver(DesktopEntries({
        {.id = "chromium", .name = "Chromium", .startupWmClass = "chromium", .executable = "chromium"},
        {.id = "org.chromium.Chromium", .name = "Chromium (Flatpak)", .executable = "flatpak"},
        {.id = "google-chrome", .name = "Google Chrome", .executable = "google-chrome-stable"},
    }));
    EXPECT_THAT(resolver.installedNames("com.google.Chrome"), ElementsAre("Chromium", "Google Chrome"));
    EXPECT_THAT(resolver.installedNames("com.brave.Browser"), IsEmpty());
}

} // namespace
