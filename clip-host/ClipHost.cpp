#include "clip-host/ClipHost.h"

#include "core/base/TimeZone.h"
#include "core/notes/ClipIntake.h"
#include "core/notes/ClipMessage.h"
#include "core/notes/ClipNotification.h"
#include "core/notes/HostManifest.h"
#include "core/notes/NativeMessaging.h"
#include "core/platform/HomeFolder.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectorySocket.h"

#include <utility>

namespace quillmere {

namespace {

std::optional<std::filesystem::path> dataDirectoryOf(const std::vector<std::string>& arguments,
                                                     const std::optional<std::string>& appBundleId)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != ClipHost::dataDirectoryOption)
            continue;
        if (i + 1 < arguments.size())
            return std::filesystem::path(expandingTilde(arguments[i + 1]));
        break;
    }
    if (appBundleId)
        return DataDirectory::resolve(*appBundleId);
    return std::nullopt;
}

ClipReply refusal(std::string message)
{
    return ClipReply::refused(ClipReply::Code::storeFailed, std::move(message));
}

} // namespace

ClipHost::ClipHost(std::vector<std::string> arguments, std::filesystem::path executable,
                   std::chrono::milliseconds writeWait)
    : m_arguments(std::move(arguments))
    , m_appBundleId(DataDirectory::enclosingAppBundleID(executable))
    , m_dataDirectory(dataDirectoryOf(m_arguments, m_appBundleId))
    , m_writeWait(writeWait)
{
}

ClipReply ClipHost::run(int input) const
{
    std::string body;
    try {
        body = NativeMessaging::readMessage(input);
    } catch (const NativeMessagingError& error) {
        return refusal(std::string(unreadablePrefix) + error.what());
    }
    // The browser names the extension that asked as the second argument; only ours may store clips.
    if (m_arguments.size() < 2 || m_arguments[1] != HostManifest::allowedOrigin())
        return refusal(std::string(foreignOriginMessage));
    if (!m_dataDirectory)
        return refusal(std::string(notInsideMessage));
    const ClipReply reply = store(body);
    if (reply.isStored() && m_appBundleId)
        DataDirectorySocket::send(*m_dataDirectory, ClipNotification::name(*m_appBundleId));
    return reply;
}

ClipReply ClipHost::store(std::string& body) const
{
    std::shared_ptr<AppDatabase> db;
    try {
        DataDirectory::prepare(*m_dataDirectory);
        // No hash fill after opening: the application fills the missing text hashes when it opens the
        // database and before every search, and on a year of use the fill's scan of every search
        // document takes twice as long as the rest of a clip.
        AppDatabase::WriteWait wait;
        wait.timeout = m_writeWait;
        // One write and done: the clip is on the disk before the reply, and the log's checkpoint is
        // left to the application or the next opener.
        db = AppDatabase::open(*m_dataDirectory, {}, wait, AppDatabase::WriterLife::brief);
    } catch (const std::exception& error) {
        return refusal(std::string(openFailedPrefix) + error.what());
    }
    // Without the private rules nothing can be told private: no clip is stored.
    const auto settings = SettingsStore::readUsable(*m_dataDirectory);
    if (!settings)
        return refusal(std::string(settingsUnreadableMessage));
    const ClipIntake intake(db, *settings, TimeZone::current());
    // Decoded where it lies: the texts go on to the database from the frame itself.
    const auto message = ClipMessage::decodeInPlace(body);
    if (!message)
        return refusal(std::string(ClipIntake::unreadableMessage));
    return intake.handle(*message);
}

} // namespace quillmere
