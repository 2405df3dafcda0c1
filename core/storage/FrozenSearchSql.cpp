#include "core/storage/FrozenSearchSql.h"

namespace quillmere::FrozenSearchSql {

extern const std::string_view v12Triggers = R"sql(CREATE TRIGGER search_screenshots_ai AFTER INSERT ON screenshots BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_screenshots_au AFTER UPDATE OF kind, note, taken_at, tz_offset, bundle_id, window_title, url ON screenshots BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_screenshots_ad AFTER DELETE ON screenshots BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = old.id;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = old.id;
END;
CREATE TRIGGER search_analyses_ai AFTER INSERT ON analyses BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = new.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = new.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_analyses_au AFTER UPDATE ON analyses BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = old.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = old.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = old.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = old.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = old.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = old.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = new.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = new.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = new.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = new.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_analyses_ad AFTER DELETE ON analyses BEGIN
DELETE FROM search_docs WHERE kind = 'screen' AND source_id = old.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = old.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND s.id = old.screenshot_id)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'marked' AND source_id = old.screenshot_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = old.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND s.id = old.screenshot_id)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> ''
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_notes_ai AFTER INSERT ON notes BEGIN
DELETE FROM search_docs WHERE kind = 'note' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(body, 'ß', 'ss'), 'ẞ', 'SS')
FROM notes WHERE trim(title || body, ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(body, 'ß', 'ss'), 'ẞ', 'SS')
FROM notes WHERE trim(title || body, ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_notes_au AFTER UPDATE OF title, body, created_at, tz_offset ON notes BEGIN
DELETE FROM search_docs WHERE kind = 'note' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(body, 'ß', 'ss'), 'ẞ', 'SS')
FROM notes WHERE trim(title || body, ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(body, 'ß', 'ss'), 'ẞ', 'SS')
FROM notes WHERE trim(title || body, ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_notes_ad AFTER DELETE ON notes BEGIN
DELETE FROM search_docs WHERE kind = 'note' AND source_id = old.id;
END;
CREATE TRIGGER search_voice_ai AFTER INSERT ON voice_notes BEGIN
DELETE FROM search_docs WHERE kind = 'voice' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', replace(replace(transcript, 'ß', 'ss'), 'ẞ', 'SS')
FROM voice_notes WHERE trim(transcript, ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', replace(replace(transcript, 'ß', 'ss'), 'ẞ', 'SS')
FROM voice_notes WHERE trim(transcript, ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_voice_au AFTER UPDATE OF transcript, started_at, ended_at, tz_offset ON voice_notes BEGIN
DELETE FROM search_docs WHERE kind = 'voice' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', replace(replace(transcript, 'ß', 'ss'), 'ẞ', 'SS')
FROM voice_notes WHERE trim(transcript, ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', replace(replace(transcript, 'ß', 'ss'), 'ẞ', 'SS')
FROM voice_notes WHERE trim(transcript, ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_voice_ad AFTER DELETE ON voice_notes BEGIN
DELETE FROM search_docs WHERE kind = 'voice' AND source_id = old.id;
END;
CREATE TRIGGER search_meetings_ai AFTER INSERT ON meetings BEGIN
DELETE FROM search_docs WHERE kind = 'meeting' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(notes, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings WHERE id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(notes, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings WHERE id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_meetings_au AFTER UPDATE OF title, notes, started_at, ended_at, tz_offset ON meetings BEGIN
DELETE FROM search_docs WHERE kind = 'meeting' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(notes, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings WHERE id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(notes, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings WHERE id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_meetings_ad AFTER DELETE ON meetings BEGIN
DELETE FROM search_docs WHERE kind = 'meeting' AND source_id = old.id;
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = old.id;
END;
CREATE TRIGGER search_digests_ai AFTER INSERT ON meeting_digests BEGIN
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = new.meeting_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.meeting_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.meeting_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_digests_au AFTER UPDATE ON meeting_digests BEGIN
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = old.meeting_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = old.meeting_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = old.meeting_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = new.meeting_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.meeting_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = new.meeting_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_digests_ad AFTER DELETE ON meeting_digests BEGIN
DELETE FROM search_docs WHERE kind = 'digest' AND source_id = old.meeting_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = old.meeting_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND m.id = old.meeting_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_summaries_ai AFTER INSERT ON summaries BEGIN
DELETE FROM search_docs WHERE kind = 'summary' AND source_id = CAST(replace(new.day, '-', '') AS INTEGER)
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = new.day));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = new.day
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_summaries_au AFTER UPDATE ON summaries BEGIN
DELETE FROM search_docs WHERE kind = 'summary' AND source_id = CAST(replace(old.day, '-', '') AS INTEGER)
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = old.day));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = old.day
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'summary' AND source_id = CAST(replace(new.day, '-', '') AS INTEGER)
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = new.day));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = new.day
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_summaries_ad AFTER DELETE ON summaries BEGIN
DELETE FROM search_docs WHERE kind = 'summary' AND source_id = CAST(replace(old.day, '-', '') AS INTEGER)
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = old.day));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND s.day = old.day
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_spans_ai AFTER INSERT ON focus_spans BEGIN
DELETE FROM search_docs WHERE kind = 'span' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(window_title, ''), 'ß', 'ss'), 'ẞ', 'SS'), coalesce(url, '')
FROM focus_spans WHERE trim(coalesce(window_title, '') || coalesce(url, ''), ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(window_title, ''), 'ß', 'ss'), 'ẞ', 'SS'), coalesce(url, '')
FROM focus_spans WHERE trim(coalesce(window_title, '') || coalesce(url, ''), ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_spans_au AFTER UPDATE OF started_at, ended_at, tz_offset, bundle_id, window_title, url ON focus_spans BEGIN
DELETE FROM search_docs WHERE kind = 'span' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(window_title, ''), 'ß', 'ss'), 'ẞ', 'SS'), coalesce(url, '')
FROM focus_spans WHERE trim(coalesce(window_title, '') || coalesce(url, ''), ' ' || char(9, 10, 13)) <> '' AND id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(window_title, ''), 'ß', 'ss'), 'ẞ', 'SS'), coalesce(url, '')
FROM focus_spans WHERE trim(coalesce(window_title, '') || coalesce(url, ''), ' ' || char(9, 10, 13)) <> '' AND id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_spans_ad AFTER DELETE ON focus_spans BEGIN
DELETE FROM search_docs WHERE kind = 'span' AND source_id = old.id;
END;)sql";

extern const std::string_view v12Backfill = R"sql(INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'screen', id, taken_at, NULL, tz_offset, bundle_id, window_title, url, '', replace(replace(analysis, 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'periodic' AND 1)
WHERE trim(coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> '';
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'marked', id, taken_at, NULL, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(note, ''), 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(coalesce(analysis, ''), 'ß', 'ss'), 'ẞ', 'SS')
FROM (SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis FROM screenshots s WHERE s.kind = 'marked' AND 1)
WHERE trim(coalesce(note, '') || coalesce(analysis, ''), ' ' || char(9, 10, 13)) <> '';
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'note', id, created_at, NULL, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(body, 'ß', 'ss'), 'ẞ', 'SS')
FROM notes WHERE trim(title || body, ' ' || char(9, 10, 13)) <> '' AND 1;
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'voice', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, '', replace(replace(transcript, 'ß', 'ss'), 'ẞ', 'SS')
FROM voice_notes WHERE trim(transcript, ' ' || char(9, 10, 13)) <> '' AND 1;
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'meeting', id, started_at, ended_at, tz_offset, NULL, NULL, NULL, replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(notes, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings WHERE 1;
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'digest', m.id, m.started_at, m.ended_at, m.tz_offset, NULL, NULL, NULL, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM meetings m JOIN meeting_digests d
  ON d.id = (SELECT id FROM meeting_digests WHERE meeting_id = m.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND 1;
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'summary', CAST(replace(s.day, '-', '') AS INTEGER), s.covers_until, NULL, NULL, NULL, NULL, NULL, '',
       replace(replace(s.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM summaries s
WHERE s.id = (SELECT id FROM summaries WHERE day = s.day ORDER BY created_at DESC, id DESC LIMIT 1)
  AND trim(s.response, ' ' || char(9, 10, 13)) <> '' AND 1;
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'span', id, started_at, ended_at, tz_offset, bundle_id, window_title, url,
       replace(replace(coalesce(window_title, ''), 'ß', 'ss'), 'ẞ', 'SS'), coalesce(url, '')
FROM focus_spans WHERE trim(coalesce(window_title, '') || coalesce(url, ''), ' ' || char(9, 10, 13)) <> '' AND 1;)sql";

extern const std::string_view v13ClipTriggers = R"sql(CREATE TRIGGER search_clips_ai AFTER INSERT ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page', id, first_clipped_at, NULL, tz_offset, bundle_id, title, url,
       replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(url || char(10) || content, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips WHERE id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page', id, first_clipped_at, NULL, tz_offset, bundle_id, title, url,
       replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(url || char(10) || content, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips WHERE id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_clips_au AFTER UPDATE OF first_clipped_at, tz_offset, bundle_id, url, title, content ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page', id, first_clipped_at, NULL, tz_offset, bundle_id, title, url,
       replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(url || char(10) || content, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips WHERE id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page', id, first_clipped_at, NULL, tz_offset, bundle_id, title, url,
       replace(replace(title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(url || char(10) || content, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips WHERE id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_clips_ad AFTER DELETE ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = old.id;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.id;
END;
CREATE TRIGGER search_page_digests_ai AFTER INSERT ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_page_digests_au AFTER UPDATE ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_page_digests_ad AFTER DELETE ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;)sql";

// The clip triggers as the migration that makes page documents from the row being written, with the
// content's first half a million characters, replaced them.
extern const std::string_view v16ClipTriggers = R"sql(CREATE TRIGGER search_clips_ai AFTER INSERT ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page', new.id, new.first_clipped_at, NULL, new.tz_offset, new.bundle_id, new.title, new.url,
       replace(replace(new.title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(new.url || char(10) || substr(new.content, 1, 500000), 'ß', 'ss'), 'ẞ', 'SS')));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page', new.id, new.first_clipped_at, NULL, new.tz_offset, new.bundle_id, new.title, new.url,
       replace(replace(new.title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(new.url || char(10) || substr(new.content, 1, 500000), 'ß', 'ss'), 'ẞ', 'SS')
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_clips_au AFTER UPDATE OF first_clipped_at, tz_offset, bundle_id, url, title, content ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page', new.id, new.first_clipped_at, NULL, new.tz_offset, new.bundle_id, new.title, new.url,
       replace(replace(new.title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(new.url || char(10) || substr(new.content, 1, 500000), 'ß', 'ss'), 'ẞ', 'SS')));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page', new.id, new.first_clipped_at, NULL, new.tz_offset, new.bundle_id, new.title, new.url,
       replace(replace(new.title, 'ß', 'ss'), 'ẞ', 'SS'), replace(replace(new.url || char(10) || substr(new.content, 1, 500000), 'ß', 'ss'), 'ẞ', 'SS')
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_clips_ad AFTER DELETE ON web_clips BEGIN
DELETE FROM search_docs WHERE kind = 'page' AND source_id = old.id;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.id;
END;
CREATE TRIGGER search_page_digests_ai AFTER INSERT ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_page_digests_au AFTER UPDATE ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = new.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = new.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;
CREATE TRIGGER search_page_digests_ad AFTER DELETE ON page_digests BEGIN
DELETE FROM search_docs WHERE kind = 'page_digest' AND source_id = old.clip_id
  AND NOT EXISTS (SELECT 1 FROM (SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id));
INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, bundle_id, window_title, url, title, body)
SELECT 'page_digest', c.id, c.first_clipped_at, NULL, c.tz_offset, c.bundle_id, c.title, c.url, '', replace(replace(d.response, 'ß', 'ss'), 'ẞ', 'SS')
FROM web_clips c JOIN page_digests d
  ON d.id = (SELECT id FROM page_digests WHERE clip_id = c.id ORDER BY created_at DESC, id DESC LIMIT 1)
WHERE trim(d.response, ' ' || char(9, 10, 13)) <> '' AND c.id = old.clip_id
ON CONFLICT (kind, source_id) DO UPDATE SET
  started_at = excluded.started_at, ended_at = excluded.ended_at, tz_offset = excluded.tz_offset,
  bundle_id = excluded.bundle_id, window_title = excluded.window_title, url = excluded.url,
  title = excluded.title, body = excluded.body,
  text_hash = CASE WHEN search_docs.title IS excluded.title AND search_docs.body IS excluded.body
                   THEN search_docs.text_hash END;
END;)sql";

} // namespace quillmere::FrozenSearchSql
