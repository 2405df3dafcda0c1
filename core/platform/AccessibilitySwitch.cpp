#include "core/platform/AccessibilitySwitch.h"

#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/platform/HomeFolder.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

constexpr std::string_view recordText = "on\n";

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::filesystem::path AccessibilitySwitch::defaultFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::filesystem::path(state) / "quillmere";
    return homeFolder() / ".local" / "state" / "quillmere";
}

AccessibilitySwitch::AccessibilitySwitch(Session session, std::filesystem::path folder)
    : m_session(std::move(session))
    , m_folder(std::move(folder))
{
}

void AccessibilitySwitch::switchOn()
{
    // On with a record left: an earlier run ended without turning it back, and this run will. Off with
    // one left: the user turned it off since, and turning it on makes it ours anew.
    if (m_session.isEnabled())
        return;
    if (m_session.setEnabled(true))
        record();
}

void AccessibilitySwitch::switchBack()
{
    if (!isRecorded())
        return;
    if (!m_session.isScreenReaderEnabled())
        m_session.setEnabled(false);
    forget();
}

bool AccessibilitySwitch::isRecorded() const
{
    const Descriptor file{::open((m_folder / recordName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::array<char, recordText.size() + 1> bytes{};
    const ssize_t read = ::read(file.fd, bytes.data(), bytes.size());
    return read == static_cast<ssize_t>(recordText.size()) && std::string_view(bytes.data(), recordText.size()) == recordText;
}

void AccessibilitySwitch::record()
{
    try {
        createFolders(m_folder, 0700);
        // Written beside the record and renamed over it: a link planted at its name is replaced, never
        // written through.
        std::string temporary = (m_folder / (std::string(recordName) + ".XXXXXX")).string();
        const Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
        if (file.fd < 0)
            throw std::system_error(errno, std::generic_category(), "cannot create " + temporary);
        const bool written = ::fchmod(file.fd, 0600) == 0
            && ::write(file.fd, recordText.data(), recordText.size()) == static_cast<ssize_t>(recordText.size());
        if (!written || ::rename(temporary.c_str(), (m_folder / recordName).c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            throw std::system_error(error, std::generic_category(), "cannot write " + (m_folder / recordName).string());
        }
    } catch (const std::exception& error) {
        Log::failure("recording the accessibility switch", error);
    }
}

void AccessibilitySwitch::forget()
{
    const std::filesystem::path file = m_folder / recordName;
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        Log::line("Quillmere: cannot remove " + file.string() + ": " + std::generic_category().message(errno));
}

} // namespace quillmere
