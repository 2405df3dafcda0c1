#include "core/platform/AccessibilitySwitch.h"

#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/platform/HomeFolder.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

namespace quillmere {

namespace {

constexpr std::string_view recordText = "on\n";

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
    try {
        return OwnFile::read(m_folder.parent_path(), m_folder / recordName, recordText.size()) == recordText;
    } catch (const std::exception&) {
        return false;
    }
}

void AccessibilitySwitch::record()
{
    try {
        createOwnFolders(m_folder.parent_path(), m_folder, 0700);
        OwnFile::replace(m_folder / recordName, recordText, 0600);
    } catch (const std::exception& error) {
        Log::failure("recording the accessibility switch", error);
    }
}

void AccessibilitySwitch::forget()
{
    try {
        OwnFile::remove(m_folder.parent_path(), m_folder / recordName);
    } catch (const std::exception& error) {
        Log::failure("forgetting the accessibility switch", error);
    }
}

} // namespace quillmere
