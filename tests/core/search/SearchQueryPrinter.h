#pragma once

#include "core/search/SearchQuery.h"

#include <ostream>

namespace quillmere {

// "{what; people Anna, Ben; 2025-01-13..2025-01-17; terms budget}" in failure messages.
inline void PrintTo(const SearchQuery& query, std::ostream* out)
{
    *out << '{' << (query.intent ? SearchQuery::intentText(*query.intent) : "no intent") << "; people";
    for (const std::string& name : query.people)
        *out << ' ' << name;
    *out << "; ";
    if (query.range)
        *out << (query.range->first() ? query.range->first()->key() : "open") << ".." << query.range->last().key();
    else
        *out << "no range";
    *out << "; terms";
    for (const Term& term : query.terms)
        *out << ' ' << term.text;
    *out << '}';
}

} // namespace quillmere
