#include "core/notes/ClipStore.h"
#include "core/search/SearchIndex.h"
#include "core/storage/Schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace quillmere;

namespace {

std::string migrationText(const std::string& identifier)
{
    const auto& all = Schema::migrations();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Migration& m) { return m.identifier == identifier; });
    if (found == all.end()) {
        ADD_FAILURE() << "no migration " << identifier;
        return {};
    }
    return found->sql;
}

} // namespace

// The migrations keep their own copies of the trigger texts; a change to the triggers that is not
// also a new migration would make new and old databases differ without anyone noticing.
TEST(FrozenSearchMigrations, v12EndsWithTheTriggersAndBackfillTheSearchIndexWrites)
{
    const std::string generated = "\n" + SearchIndex::triggerSQL() + "\n" + SearchIndex::backfillSQL();
    EXPECT_TRUE(migrationText("v12").ends_with(generated));
}

TEST(FrozenSearchMigrations, v16EndsWithTheTriggersTheClipStoreWrites)
{
    EXPECT_TRUE(migrationText("v16").ends_with("\n" + ClipStore::searchTriggerSQL()));
}
