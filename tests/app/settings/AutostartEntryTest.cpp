#include "app/settings/AutostartEntry.h"
#include "tests/support/Sandbox.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillmere {
namespace {

// The program and its arguments as a desktop that uses GLib starts them: the key file's string
// unescaped, split as a shell would, and the "%%" field code turned into "%".
std::vector<std::string> launchedArguments(const std::string& entry)
{
    GKeyFile* keys = g_key_file_new();
    GError* error = nullptr;
    std::vector<std::string> arguments;
    gchar* exec = nullptr;
    gchar** argv = nullptr;
    if (g_key_file_load_from_data(keys, entry.c_str(), entry.size(), G_KEY_FILE_NONE, &error)
        && (exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", &error))
        && g_shell_parse_argv(exec, nullptr, &argv, &error)) {
        for (gchar** each = argv; *each; ++each) {
            std::string argument = *each;
            for (std::size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
                argument.erase(at, 1);
            arguments.push_back(argument);
        }
    } else {
        ADD_FAILURE() << "GLib cannot read the entry: " << (error ? error->message : "?") << "\n" << entry;
    }
    if (error)
        g_error_free(error);
    g_strfreev(argv);
    g_free(exec);
    g_key_file_free(keys);
    return arguments;
}

// Whether GLib hands out the entry's Exec line, as a desktop must to start it.
bool execReadableByGLib(const std::filesystem::path& file)
{
    GKeyFile* keys = g_key_file_new();
    gchar* exec = nullptr;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr))
        exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
    const bool readable = exec != nullptr;
    g_free(exec);
    g_key_file_free(keys);
    return readable;
}

using AutostartEntryEnabled = test::Sandbox;

class AutostartEntryExec : public test::Sandbox, public testing::WithParamInterface<const char*> {};

TEST_P(AutostartEntryExec, startsTheProgramAtItsExactPathWithTheLoginFlag)
{
    const std::string program = GetParam();
    const AutostartEntry entry(sandbox(), program);
    EXPECT_EQ(launchedArguments(entry.text()), (std::vector<std::string>{program, "--login-item"}));
}

INSTANTIATE_TEST_SUITE_P(OddPaths, AutostartEntryExec,
                         testing::Values("/opt/quillmere/quillmere", "/home/a b/quillmere", "/home/$USER/quillmere",
                                         "/home/a\"b/quillmere", "/home/a`id`/quillmere", "/home/a\\b/quillmere",
                                         "/home/a\\$b\\\"/quillmere", "/home/100%/quillmere", "/home/%u %f/quillmere",
                                         "/home/it's; rm -rf ~ &/quillmere", "/home/ä ö/quillmere", "/home/a\tb/quillmere",
                                         "/home/ends with a backslash\\", " /leading space/quillmere"));

// Written by a build that still wrote such paths: GLib refuses the whole entry, so it starts nothing.
TEST_F(AutostartEntryEnabled, isNotEnabledWhenTheDesktopCannotReadTheEntry)
{
    const AutostartEntry entry(sandbox(), "/opt/quillmere/quillmere");
    std::filesystem::create_directories(entry.file().parent_path());
    std::ofstream(entry.file()) << "[Desktop Entry]\nType=Application\nName=Quillmere\n"
                                   "Exec=\"/home/caf\xe9/quillmere\" --login-item\n";
    EXPECT_FALSE(execReadableByGLib(entry.file()));
    EXPECT_FALSE(entry.isEnabled());
}

} // namespace
} // namespace quillmere
