#pragma once

#include "core/storage/Migrator.h"

#include <vector>

namespace quillmere {

// The database's schema as the migrations "v1" to "v19", in order. A later change of schema is a
// further migration appended after the last; a recorded migration never runs again.
class Schema {
public:
    static const std::vector<Migration>& migrations();
};

} // namespace quillmere
