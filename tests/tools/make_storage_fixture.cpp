// Writes tests/data/quillmere-v6.db: a database left at schema "v6" with a few rows in every table
// that existed then, for the test that later migrations keep them. Run from the repository root:
//   build/tests/tools/make_storage_fixture tests/data/quillmere-v6.db
#include "core/storage/Migrator.h"
#include "core/storage/Schema.h"

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <iostream>
#include <span>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_storage_fixture <output.db>\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::remove(output);
    SQLite::Database db(output.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA foreign_keys = ON");
    quillmere::Migrator::apply(db, std::span(quillmere::Schema::migrations()).first(6));
    // 2024-03-05 09:00 UTC is 1709629200000 ms; the rows follow through that morning.
    db.exec(R"sql(
BEGIN;
INSERT INTO focus_spans (id, started_at, ended_at, last_seen_at, tz_offset, bundle_id, app_name, window_title, url, end_reason)
VALUES (1, 1709629200000, 1709629500000, 1709629500000, 3600, 'org.gnome.TextEditor', 'Text Editor', 'Straße plan.md', NULL, 'switch'),
       (2, 1709629500000, 1709629800000, 1709629800000, 3600, 'org.gnome.Nautilus', 'Files', NULL, NULL, 'idle'),
       (3, 1709629800000, NULL, 1709629830000, 3600, 'com.google.Chrome', 'Google Chrome', 'Release notes', 'https://example.org/notes', NULL);
INSERT INTO screenshots (id, taken_at, tz_offset, display_id, path, width, height, bundle_id, app_name, window_title, url, status, attempts, next_attempt_at, last_error, kind, note)
VALUES (1, 1709629260000, 3600, 1, 'shots/2024-03-05/10-01-00.jpg', 1280, 800, 'org.gnome.TextEditor', 'Text Editor', 'Straße plan.md', NULL, 'done', 0, NULL, NULL, 'periodic', NULL),
       (2, 1709629560000, 3600, 1, 'shots/2024-03-05/10-06-00.jpg', 1280, 800, NULL, NULL, NULL, NULL, 'pending', 1, 1709629620000, 'timed out', 'periodic', NULL),
       (3, 1709629700000, 3600, 1, 'marked/2024-03-05/10-08-20.jpg', 1280, 800, 'com.google.Chrome', 'Google Chrome', 'Release notes', 'https://example.org/notes', 'done', 0, NULL, NULL, 'marked', 'Check the release date');
INSERT INTO analyses (id, screenshot_id, created_at, model, prompt, response, duration_ms)
VALUES (1, 1, 1709629270000, 'local-model', 'Describe.', 'An older description.', 900),
       (2, 1, 1709629280000, 'local-model', 'Describe.', 'Editing the plan for the Straße project.', 1200),
       (3, 3, 1709629710000, 'local-model', 'Describe.', 'Release notes of version 2.', 1500);
INSERT INTO summaries (id, day, created_at, covers_until, model, prompt, response, thinking, duration_ms)
VALUES (1, '2024-03-05', 1709650000000, 1709649000000, 'local-model', 'Summarise.', 'First summary.', 0, 20000),
       (2, '2024-03-05', 1709660000000, 1709659000000, 'local-model', 'Summarise.', 'Second summary.', 1, 30000),
       (3, '2024-03-04', 1709560000000, 1709559000000, 'local-model', 'Summarise.', '  ', 0, 10000);
INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title, notes)
VALUES (1, 1709632800000, 1709634600000, 1709634600000, 3600, 'Planning', '- [ ] send the agenda');
INSERT INTO voice_notes (id, started_at, ended_at, tz_offset, audio_path, locale, transcript, state, edited, error)
VALUES (4, 1709636400000, 1709636460000, 3600, 'voice/2024-03-05/11-00-00.m4a', 'en_US', 'Call the printer.', 'done', 1, NULL),
       (9, 1709637000000, 1709637030000, 3600, 'voice/2024-03-05/11-10-00.m4a', 'de_DE', '', 'failed', 0, 'no speech');
COMMIT;
)sql");
    return 0;
}
