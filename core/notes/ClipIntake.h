#pragma once

#include "core/base/AppClock.h"
#include "core/base/TimeZone.h"
#include "core/notes/ClipMessage.h"
#include "core/notes/ClipReply.h"
#include "core/notes/ClipStore.h"
#include "core/settings/PrivateRules.h"
#include "core/settings/Settings.h"

#include <memory>
#include <string>
#include <string_view>

namespace quillmere {

class AppDatabase;

// The one way in for a page the browser extension clips: refuses pages that cannot be clipped or that
// a private rule covers, and stores the rest as the day's row of their page. Keeps nothing between
// calls; handles a clip on the caller's thread.
class ClipIntake {
public:
    static constexpr std::string_view privateMessage = "Blocked by a private rule";
    static constexpr std::string_view unclippableMessage = "This page cannot be clipped";
    static constexpr std::string_view unreadableMessage = "Quillmere could not read the clip";
    static constexpr std::string_view storeFailedPrefix = "Storing the clip failed: ";

    // The settings' private rules and day start (clamped into a day), on the system clock.
    ClipIntake(std::shared_ptr<AppDatabase> db, const Settings& settings, TimeZone calendar);
    // Every value as given; the clock must outlive the intake.
    ClipIntake(std::shared_ptr<AppDatabase> db, PrivateRules rules, int dayStartMinutes, TimeZone calendar,
               const AppClock& clock);

    // Refuses or stores the clip; never fails: a failed write is a refusal with code storeFailed.
    ClipReply handle(const ClipMessage::View& message) const;
    ClipReply handle(const ClipMessage& message) const;
    // The same for the message's JSON; a text that is no clip message is refused as unreadable and
    // writes nothing.
    ClipReply handle(std::string_view json) const;

    // An http or https address with a host, other than a page of the Chrome Web Store.
    static bool isClippable(const std::string& url);

private:
    std::shared_ptr<AppDatabase> m_db;
    PrivateRules m_rules;
    int m_dayStartMinutes;
    TimeZone m_calendar;
    const AppClock* m_clock;
};

} // namespace quillmere
