#pragma once

#include "core/base/TimeZone.h"
#include "core/settings/PrivateRules.h"
#include "core/settings/Settings.h"

namespace quillmere {

// The settings of one search.
struct SearchOptions {
    PrivateRules rules;
    int dayStartMinutes;  // minute after midnight at which the user's day starts
    double idleThreshold; // seconds: the largest gap over which two spans of one window still merge
    TimeZone calendar;    // the zone of the shown day
    // The system's zone: it places documents and hits that carry no offset of their own. Fixed in tests.
    TimeZone currentZone;

    SearchOptions(PrivateRules rules, int dayStartMinutes, double idleThreshold, TimeZone calendar,
                  TimeZone currentZone = TimeZone::current());
    // The private rules, day start (clamped to 0...1439) and idle threshold of the settings.
    SearchOptions(const Settings& settings, TimeZone calendar, TimeZone currentZone = TimeZone::current());
};

} // namespace quillmere
