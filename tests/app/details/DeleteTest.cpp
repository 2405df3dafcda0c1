#include "app/details/ClipDetail.h"
#include "app/details/NoteDetail.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace quillmere::test {
namespace {

// Deleting is asked for, confirmed, and done first: only a deletion that happened clears the
// selection and discards the note's window; one the database refuses is said and loses nothing.
class DeleteTest : public DetailsFixture {};

TEST_F(DeleteTest, aClipIsDeletedOnlyAfterTheConfirmation)
{
    model->setSelection(OverviewSelection::clip(1));
    ClipDetail detail(*model, 1);
    buttonNamed(detail, "Delete Clip")->click();
    EXPECT_TRUE(shows(detail, "Delete this clip?"));
    EXPECT_TRUE(shows(detail, "The clip and its digests are deleted."));
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM web_clips WHERE id = 1"), 1);
    buttonNamed(detail, "Cancel")->click();
    EXPECT_FALSE(shows(detail, "Delete this clip?"));
    EXPECT_EQ(model->selection(), OverviewSelection::clip(1));

    buttonNamed(detail, "Delete Clip")->click();
    buttonNamed(detail, "Delete")->click();
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM web_clips WHERE id = 1"), 0);
    EXPECT_FALSE(model->selection());
}

TEST_F(DeleteTest, aClipTheDatabaseRefusesToDeleteStaysSelectedAndTheFailureIsShown)
{
    refuseWrites("web_clips");
    model->setSelection(OverviewSelection::clip(1));
    ClipDetail detail(*model, 1);
    buttonNamed(detail, "Delete Clip")->click();
    buttonNamed(detail, "Delete")->click();
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM web_clips WHERE id = 1"), 1);
    EXPECT_EQ(model->selection(), OverviewSelection::clip(1));
    ASSERT_NE(labelNamed(detail, "deleteFailed"), nullptr);
    EXPECT_TRUE(labelNamed(detail, "deleteFailed")->text().endsWith("The clip could not be deleted."));
    model->load();
    detail.refresh();
    EXPECT_TRUE(shows(detail, "Release notes"));
}

TEST_F(DeleteTest, aNoteIsDeletedWithItsWindowAfterTheConfirmation)
{
    host->openNoteWindows = {3};
    model->setSelection(OverviewSelection::note(3));
    NoteDetail detail(*model, 3);
    buttonNamed(detail, "Delete Note")->click();
    EXPECT_TRUE(shows(detail, "The note is removed and its window closes. This cannot be undone."));
    buttonNamed(detail, "Delete")->click();
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM notes WHERE id = 3"), 0);
    EXPECT_EQ(host->discardedNoteWindows, (std::set<std::int64_t>{3}));
    EXPECT_FALSE(model->selection());
}

TEST_F(DeleteTest, aNoteTheDatabaseRefusesToDeleteKeepsItsWindowSelectionAndText)
{
    refuseWrites("notes");
    host->openNoteWindows = {3};
    model->setSelection(OverviewSelection::note(3));
    NoteDetail detail(*model, 3);
    buttonNamed(detail, "Delete Note")->click();
    buttonNamed(detail, "Delete")->click();
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM notes WHERE id = 3"), 1);
    EXPECT_TRUE(host->discardedNoteWindows.empty());
    EXPECT_EQ(host->openNoteWindows, (std::set<std::int64_t>{3}));
    EXPECT_EQ(model->selection(), OverviewSelection::note(3));
    ASSERT_NE(labelNamed(detail, "deleteFailed"), nullptr);
    EXPECT_FALSE(model->deleteNote(3));
    model->load();
    EXPECT_EQ(model->data()->notes.size(), 3u);
}

TEST_F(DeleteTest, aDeletedOtherItemLeavesTheSelectionAlone)
{
    model->setSelection(OverviewSelection::note(1));
    EXPECT_TRUE(model->deleteClip(2));
    EXPECT_TRUE(model->deleteNote(2));
    EXPECT_EQ(model->selection(), OverviewSelection::note(1));
}

} // namespace
} // namespace quillmere::test
