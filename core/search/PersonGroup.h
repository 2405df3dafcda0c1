#pragma once

#include "core/search/Contact.h"

#include <string>
#include <vector>

namespace quillmere {

// A person with their chats and calls.
struct PersonGroup {
    std::string person{};
    std::vector<Contact> contacts{}; // never empty; newest first

    const std::string& id() const { return person; }
    // The most recent contact.
    const Contact& last() const { return contacts.front(); }

    friend bool operator==(const PersonGroup&, const PersonGroup&) = default;
};

} // namespace quillmere
