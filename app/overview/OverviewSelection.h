#pragma once

#include "core/search/Contact.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// The item the overview's inspector shows. Equal only for the same kind and payload: screenshot 5
// and span 5 differ.
struct OverviewSelection {
    enum class Kind { screenshot, span, meeting, note, clip, app, summary, contact };

    Kind kind = Kind::summary;
    std::int64_t id = 0;            // screenshot, span (MergedSpan::id), meeting, note, clip
    std::string bundleId{};         // app
    std::optional<Contact> contact; // contact

    static OverviewSelection screenshot(std::int64_t id) { return {Kind::screenshot, id, {}, std::nullopt}; }
    static OverviewSelection span(std::int64_t id) { return {Kind::span, id, {}, std::nullopt}; }
    static OverviewSelection meeting(std::int64_t id) { return {Kind::meeting, id, {}, std::nullopt}; }
    static OverviewSelection note(std::int64_t id) { return {Kind::note, id, {}, std::nullopt}; }
    static OverviewSelection clip(std::int64_t id) { return {Kind::clip, id, {}, std::nullopt}; }
    static OverviewSelection app(std::string bundleId) { return {Kind::app, 0, std::move(bundleId), std::nullopt}; }
    static OverviewSelection summary() { return {Kind::summary, 0, {}, std::nullopt}; }
    static OverviewSelection of(Contact contact) { return {Kind::contact, 0, {}, std::move(contact)}; }

    friend bool operator==(const OverviewSelection&, const OverviewSelection&) = default;
};

} // namespace quillmere
