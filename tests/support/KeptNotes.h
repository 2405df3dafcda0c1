#pragma once

#include "core/notes/UnsavedNotes.h"

#include <filesystem>
#include <vector>

namespace quillmere::test {

// What the unsaved-notes file in `folder` holds, in the order kept; empty without a file. Fails with
// std::runtime_error when there is something else at its name or it is not a list of notes.
std::vector<UnsavedNotes::Note> keptNotes(const std::filesystem::path& folder);

} // namespace quillmere::test
