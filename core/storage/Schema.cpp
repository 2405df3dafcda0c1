#include "core/storage/Schema.h"

#include "core/storage/FrozenSearchSql.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmere {

namespace {

const char* const v1 = R"sql(
CREATE TABLE focus_spans (
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  last_seen_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  bundle_id TEXT NOT NULL,
  app_name TEXT NOT NULL,
  window_title TEXT,
  url TEXT,
  end_reason TEXT
);
CREATE INDEX focus_spans_started_at ON focus_spans(started_at);
)sql";

const char* const v2 = R"sql(
CREATE TABLE screenshots (
  id INTEGER PRIMARY KEY,
  taken_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  display_id INTEGER NOT NULL,
  path TEXT,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  bundle_id TEXT,
  app_name TEXT,
  window_title TEXT,
  url TEXT,
  status TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_attempt_at INTEGER,
  last_error TEXT
);
CREATE INDEX screenshots_taken_at ON screenshots(taken_at);
CREATE INDEX screenshots_queue ON screenshots(status, next_attempt_at);
CREATE TABLE analyses (
  id INTEGER PRIMARY KEY,
  screenshot_id INTEGER NOT NULL REFERENCES screenshots(id),
  created_at INTEGER NOT NULL,
  model TEXT NOT NULL,
  prompt TEXT NOT NULL,
  response TEXT NOT NULL,
  duration_ms INTEGER NOT NULL
);
CREATE INDEX analyses_screenshot ON analyses(screenshot_id);
)sql";

const char* const v3 = R"sql(
CREATE TABLE summaries (
  id INTEGER PRIMARY KEY,
  day TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  covers_until INTEGER NOT NULL,
  model TEXT NOT NULL,
  prompt TEXT NOT NULL,
  response TEXT NOT NULL,
  thinking INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL
);
CREATE INDEX summaries_day ON summaries(day, created_at);
)sql";

const char* const v4 = R"sql(
ALTER TABLE screenshots ADD COLUMN kind TEXT NOT NULL DEFAULT 'periodic';
ALTER TABLE screenshots ADD COLUMN note TEXT;
)sql";

const char* const v5 = R"sql(
CREATE TABLE meetings (
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  last_seen_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  title TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT ''
);
CREATE INDEX meetings_started_at ON meetings(started_at);
)sql";

const char* const v6 = R"sql(
CREATE TABLE voice_notes (
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  ended_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  audio_path TEXT NOT NULL,
  locale TEXT NOT NULL,
  transcript TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL,
  edited INTEGER NOT NULL DEFAULT 0,
  error TEXT
);
CREATE INDEX voice_notes_started_at ON voice_notes(started_at);
)sql";

// SQLite cannot relax a NOT NULL column in place: the table is rebuilt, keeping every id.
const char* const v7 = R"sql(
CREATE TABLE voice_notes_new (
  id INTEGER PRIMARY KEY,
  started_at INTEGER NOT NULL,
  ended_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  audio_path TEXT,
  locale TEXT NOT NULL,
  transcript TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL,
  edited INTEGER NOT NULL DEFAULT 0,
  error TEXT
);
INSERT INTO voice_notes_new (id, started_at, ended_at, tz_offset, audio_path, locale, transcript, state, edited, error)
SELECT id, started_at, ended_at, tz_offset, audio_path, locale, transcript, state, edited, error FROM voice_notes;
DROP TABLE voice_notes;
ALTER TABLE voice_notes_new RENAME TO voice_notes;
CREATE INDEX voice_notes_started_at ON voice_notes(started_at);
)sql";

const char* const v8 = R"sql(
ALTER TABLE screenshots ADD COLUMN scope TEXT;
UPDATE screenshots SET scope = 'display' WHERE kind = 'periodic';
)sql";

const char* const v9 = R"sql(
ALTER TABLE summaries ADD COLUMN truncated INTEGER NOT NULL DEFAULT 0;
)sql";

const char* const v10 = R"sql(
CREATE TABLE meeting_digests (
  id INTEGER PRIMARY KEY,
  meeting_id INTEGER NOT NULL REFERENCES meetings(id),
  created_at INTEGER NOT NULL,
  model TEXT NOT NULL,
  prompt TEXT NOT NULL,
  response TEXT NOT NULL,
  thinking INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL,
  truncated INTEGER NOT NULL,
  fingerprint TEXT NOT NULL
);
CREATE INDEX meeting_digests_meeting ON meeting_digests(meeting_id, created_at);
)sql";

const char* const v11 = R"sql(
CREATE TABLE notes (
  id INTEGER PRIMARY KEY,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  body TEXT NOT NULL DEFAULT ''
);
CREATE INDEX notes_created_at ON notes(created_at);
)sql";

const char* const v12Tables = R"sql(
CREATE TABLE search_docs (
  doc_id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  source_id INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  tz_offset INTEGER,
  bundle_id TEXT,
  window_title TEXT,
  url TEXT,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  text_hash TEXT
);
CREATE UNIQUE INDEX search_docs_source ON search_docs(kind, source_id);
CREATE INDEX search_docs_started_at ON search_docs(started_at);
CREATE VIRTUAL TABLE search_fts USING fts5(
title, body, content='search_docs', content_rowid='doc_id', tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER search_docs_ai AFTER INSERT ON search_docs BEGIN
INSERT INTO search_fts (rowid, title, body) VALUES (new.doc_id, new.title, new.body);
END;
CREATE TRIGGER search_docs_ad AFTER DELETE ON search_docs BEGIN
INSERT INTO search_fts (search_fts, rowid, title, body) VALUES ('delete', old.doc_id, old.title, old.body);
END;
CREATE TRIGGER search_docs_au AFTER UPDATE OF title, body ON search_docs
WHEN old.title IS NOT new.title OR old.body IS NOT new.body BEGIN
INSERT INTO search_fts (search_fts, rowid, title, body) VALUES ('delete', old.doc_id, old.title, old.body);
INSERT INTO search_fts (rowid, title, body) VALUES (new.doc_id, new.title, new.body);
END;
)sql";

const char* const v13Tables = R"sql(
CREATE TABLE web_clips (
  id INTEGER PRIMARY KEY,
  first_clipped_at INTEGER NOT NULL,
  clipped_at INTEGER NOT NULL,
  tz_offset INTEGER NOT NULL,
  bundle_id TEXT NOT NULL,
  url TEXT NOT NULL,
  page_url TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL
);
CREATE INDEX web_clips_page ON web_clips(page_url, first_clipped_at);
CREATE INDEX web_clips_first_clipped_at ON web_clips(first_clipped_at);
CREATE TABLE page_digests (
  id INTEGER PRIMARY KEY,
  clip_id INTEGER NOT NULL REFERENCES web_clips(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  model TEXT NOT NULL,
  prompt TEXT NOT NULL,
  response TEXT NOT NULL,
  thinking INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL,
  truncated INTEGER NOT NULL,
  fingerprint TEXT NOT NULL
);
CREATE INDEX page_digests_clip ON page_digests(clip_id, created_at);
)sql";

// Lets a day find the spans that began before it and still reach into it: the longest closed span
// bounds how far back they can start, and the rows without a length are the open spans.
const char* const v14 = R"sql(
CREATE INDEX focus_spans_length ON focus_spans(ended_at - started_at);
)sql";

// Lets the start of the application find the few rows it completes without reading every row: the
// search documents still without a hash, and the spans and meetings a crash left open. Each index
// holds only those rows, keyed on the very column the start-up statements test for NULL.
const char* const v15 = R"sql(
CREATE INDEX search_docs_unhashed ON search_docs(text_hash) WHERE text_hash IS NULL;
CREATE INDEX focus_spans_open ON focus_spans(ended_at) WHERE ended_at IS NULL;
CREATE INDEX meetings_open ON meetings(ended_at) WHERE ended_at IS NULL;
)sql";

// Page documents made from the row being written, with the first half a million characters of the
// content: reading the row back and indexing all of it took a clip of 60 MB over 800 MB of memory.
const char* const v16Drops = R"sql(
DROP TRIGGER search_clips_ai;
DROP TRIGGER search_clips_au;
DROP TRIGGER search_clips_ad;
DROP TRIGGER search_page_digests_ai;
DROP TRIGGER search_page_digests_au;
DROP TRIGGER search_page_digests_ad;
)sql";

// What a search reads of each document besides its text, in rows of their own keyed by the document's
// id: counting the hits of a common word read every matching search_docs row, each on a page of its own
// next to the long texts. The triggers keep the rows equal to search_docs whoever writes it; the copy
// of the existing rows is one pass in the order of the ids.
const char* const v17 = R"sql(
CREATE TABLE search_doc_facts (
  doc_id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  source_id INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER,
  tz_offset INTEGER,
  bundle_id TEXT,
  window_title TEXT,
  url TEXT
);
INSERT INTO search_doc_facts (doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url)
SELECT doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url FROM search_docs;
CREATE TRIGGER search_doc_facts_ai AFTER INSERT ON search_docs BEGIN
INSERT INTO search_doc_facts (doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url)
VALUES (new.doc_id, new.kind, new.source_id, new.started_at, new.ended_at, new.tz_offset, new.bundle_id,
        new.window_title, new.url);
END;
CREATE TRIGGER search_doc_facts_au
AFTER UPDATE OF doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url ON search_docs
BEGIN
UPDATE search_doc_facts SET doc_id = new.doc_id, kind = new.kind, source_id = new.source_id,
  started_at = new.started_at, ended_at = new.ended_at, tz_offset = new.tz_offset, bundle_id = new.bundle_id,
  window_title = new.window_title, url = new.url
WHERE doc_id = old.doc_id;
END;
CREATE TRIGGER search_doc_facts_ad AFTER DELETE ON search_docs BEGIN
DELETE FROM search_doc_facts WHERE doc_id = old.doc_id;
END;
)sql";

// The newest start among each block of 4096 document ids: a search reads the matches from the highest
// id down and stops once no lower id can hold a document newer than the ones it keeps, without reading
// the thousands of older matches of a common word. A deleted document leaves its block's value as it
// was; a larger value than needed only makes a search read further.
const char* const v18 = R"sql(
CREATE TABLE search_doc_ages (
  block INTEGER PRIMARY KEY,
  newest INTEGER NOT NULL
);
INSERT INTO search_doc_ages (block, newest)
SELECT doc_id >> 12, max(started_at) FROM search_doc_facts GROUP BY doc_id >> 12;
CREATE TRIGGER search_doc_ages_ai AFTER INSERT ON search_doc_facts BEGIN
INSERT INTO search_doc_ages (block, newest) VALUES (new.doc_id >> 12, new.started_at)
ON CONFLICT (block) DO UPDATE SET newest = max(newest, excluded.newest);
END;
CREATE TRIGGER search_doc_ages_au AFTER UPDATE OF doc_id, started_at ON search_doc_facts BEGIN
INSERT INTO search_doc_ages (block, newest) VALUES (new.doc_id >> 12, new.started_at)
ON CONFLICT (block) DO UPDATE SET newest = max(newest, excluded.newest);
END;
)sql";

// The writes kept in the unsaved-notes file that a restore has stored, by the id each was kept under,
// each marked in the transaction of its own write: a restore cut short and run again stores none of them
// twice. A restore forgets the marks of a file once the file is gone.
const char* const v19 = R"sql(
CREATE TABLE stored_kept_writes (
  kept_id TEXT PRIMARY KEY
) WITHOUT ROWID;
)sql";

// A migration made of several texts: each on its own line, in order.
std::string lines(std::initializer_list<std::string_view> texts)
{
    std::string all;
    for (const std::string_view& text : texts) {
        if (&text != texts.begin())
            all += '\n';
        all += text;
    }
    return all;
}

std::vector<Migration> build()
{
    return {
        {"v1", v1},
        {"v2", v2},
        {"v3", v3},
        {"v4", v4},
        {"v5", v5},
        {"v6", v6},
        {"v7", v7},
        {"v8", v8},
        {"v9", v9},
        {"v10", v10},
        {"v11", v11},
        // The three texts run as one batch each in the migration's one transaction; the back-fill
        // therefore also fills the full-text index through search_docs_ai.
        {"v12", lines({v12Tables, FrozenSearchSql::v12Triggers, FrozenSearchSql::v12Backfill})},
        {"v13", lines({v13Tables, FrozenSearchSql::v13ClipTriggers})},
        {"v14", v14},
        {"v15", v15},
        {"v16", lines({v16Drops, FrozenSearchSql::v16ClipTriggers})},
        {"v17", v17},
        {"v18", v18},
        {"v19", v19},
    };
}

} // namespace

const std::vector<Migration>& Schema::migrations()
{
    static const std::vector<Migration> all = build();
    return all;
}

} // namespace quillmere
