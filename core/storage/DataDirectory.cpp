#include "core/storage/DataDirectory.h"

#include "core/base/ReadFile.h"
#include "core/base/Folders.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/Text.h"
#include "core/platform/HomeFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace quillmere::DataDirectory {

namespace {

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

// Opens the lock file without following a symbolic link, without blocking on a FIFO and without
// handing it to child processes; only a regular file of this user is accepted.
// Returns the descriptor, or -1 with the reason in `failure`.
int openLockFile(const std::filesystem::path& file, int flags, std::string& failure)
{
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        failure = errorText(errno);
        return -1;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        failure = "not a regular file of this user";
        return -1;
    }
    return fd;
}

// A number line longer than this is no process id, even with leading zeros.
constexpr std::size_t longestPidLine = 32;
// The most of a holder's name that is shown, in bytes.
constexpr std::size_t longestOwnerName = 256;

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::optional<std::int32_t> wholeDecimal(std::string_view text)
{
    // from_chars takes a minus sign but no plus sign, and nothing may follow the digits.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::size_t componentCount(const std::filesystem::path& path)
{
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

std::string normalisedLocation(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path.lexically_normal(), error);
    if (error)
        resolved = path.lexically_normal();
    std::string text = resolved.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

std::filesystem::path defaultURL()
{
    return homeFolder() / ".config" / "quillmere";
}

std::filesystem::path resolve(const Preferences& defaults)
{
    const auto stored = defaults.text(defaultsKey);
    if (!stored || stored->empty())
        return defaultURL();
    const std::filesystem::path folder = expandingTilde(*stored);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute;
}

std::filesystem::path resolve(std::string_view domain, const std::filesystem::path& preferencesFolder)
{
    try {
        return resolve(Preferences(preferencesFolder, std::string(domain)));
    } catch (const std::invalid_argument&) {
        return defaultURL();
    }
}

std::optional<std::string> enclosingAppBundleID(const std::filesystem::path& executable)
{
    std::filesystem::path candidate = executable.lexically_normal();
    if (!candidate.has_filename())
        candidate = candidate.parent_path();
    if (componentCount(candidate) < 2)
        return std::nullopt;
    std::error_code ignored;
    while (!std::filesystem::exists(candidate / "bundle.json", ignored)) {
        candidate = candidate.parent_path();
        if (componentCount(candidate) < 2)
            return std::nullopt;
    }
    try {
        const auto bundle = Json::parse(readFile(candidate / "bundle.json"));
        if (!bundle || !bundle->is_object())
            return std::nullopt;
        const auto id = bundle->find("id");
        if (id == bundle->end() || !id->is_string())
            return std::nullopt;
        return id->get<std::string>();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void setOverride(const std::optional<std::filesystem::path>& folder, Preferences& defaults)
{
    if (folder)
        defaults.setText(defaultsKey, folder->string());
    else
        defaults.remove(defaultsKey);
}

bool isSameLocation(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return normalisedLocation(a) == normalisedLocation(b);
}

void prepare(const std::filesystem::path& folder)
{
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        try {
            createFolders(folder, 0700);
        } catch (const std::system_error&) {
            throw DataDirectoryError::notWritable(folder);
        }
    } else if (!std::filesystem::is_directory(status)) {
        throw DataDirectoryError::notWritable(folder);
    }
    if (::access(folder.c_str(), W_OK) != 0)
        throw DataDirectoryError::notWritable(folder);
}

DataDirectoryLock lock(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / lockFileName;
    std::string failure;
    const int fd = openLockFile(file, O_RDWR | O_CREAT, failure);
    if (fd < 0) {
        Log::line("Quillmere: cannot open " + file.string() + ": " + failure);
        return DataDirectoryLock();
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw DataDirectoryError::inUse(folder);
        Log::line("Quillmere: cannot lock " + file.string() + ": " + errorText(error));
        return DataDirectoryLock();
    }
    // The text only informs a second copy's alert, so a failed write does not matter.
    const std::string owner = std::to_string(::getpid()) + "\n" + std::string(applicationName) + "\n";
    [[maybe_unused]] const int truncated = ::ftruncate(fd, 0);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, owner.data(), owner.size(), 0);
    return DataDirectoryLock(fd);
}

std::optional<Owner> lockOwner(const std::filesystem::path& folder)
{
    std::string failure;
    const int fd = openLockFile(folder / lockFileName, O_RDONLY, failure);
    if (fd < 0)
        return std::nullopt;
    // Only the head of the file is read: the number line and as much of the name as is shown, plus
    // the bytes that tell where the name ends.
    std::string text(longestPidLine + 1 + longestOwnerName + 4, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(filled);
    const std::size_t firstBreak = text.find('\n');
    if (firstBreak == std::string::npos || firstBreak > longestPidLine)
        return std::nullopt;
    const auto pid = wholeDecimal(std::string_view(text).substr(0, firstBreak));
    const std::string_view rest = std::string_view(text).substr(firstBreak + 1);
    std::string_view name = rest.substr(0, rest.find('\n'));
    while (!name.empty() && name.back() == '\r')
        name.remove_suffix(1);
    if (name.size() > longestOwnerName) {
        std::size_t cut = longestOwnerName;
        while (cut > 0 && isUtf8Continuation(name[cut]))
            --cut;
        name = name.substr(0, cut);
    }
    if (!pid || name.empty() || !Text::isValidUtf8(name))
        return std::nullopt;
    return Owner{*pid, std::string(name)};
}

std::optional<DataDirectoryLock> waitForLock(const std::filesystem::path& folder, Seconds timeout,
                                             std::stop_token cancel)
{
    const auto deadline = std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    std::mutex mutex;
    std::condition_variable_any wake;
    for (;;) {
        try {
            return lock(folder);
        } catch (const DataDirectoryError& error) {
            if (error.kind() != DataDirectoryError::Case::inUse || std::chrono::system_clock::now() >= deadline)
                throw;
        }
        std::unique_lock guard(mutex);
        // Only a cancellation ends this wait early.
        wake.wait_for(guard, cancel, std::chrono::milliseconds(200), [] { return false; });
        if (cancel.stop_requested())
            return std::nullopt;
    }
}

} // namespace quillmere::DataDirectory
