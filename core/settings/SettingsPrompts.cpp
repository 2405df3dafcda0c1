#include "core/settings/Settings.h"

// The built-in prompt texts: no line feed after the last line.

namespace quillmere {

// A periodic screenshot; placeholders {{scope}}, {{time}}, {{window}}.
constinit const std::string_view Settings::defaultAnalysisPrompt = R"PROMPT(You see a screenshot of {{scope}} of my computer, taken at {{time}}.
Frontmost window: {{window}}.
Describe in at most 3 sentences what I am doing: the task, the project or document,
and any notable content. Be concrete. No preamble.)PROMPT";

// A marked moment; placeholders {{time}}, {{scope}}, {{window}}, {{note}}.
constinit const std::string_view Settings::defaultMarkedPrompt = R"PROMPT(At {{time}} I captured {{scope}} of my computer because it holds something I want to remember.
Window: {{window}}.
My note: {{note}}

Extract the essence. Start with one sentence on what this is. Then list up to 5 key facts,
decisions, numbers, names, links or commands worth remembering, as short bullet points.
Use my note to decide what matters. No preamble.)PROMPT";

// The daily summary; placeholders {{date}}, {{log}}, {{app_totals}}, {{marked}}, {{meetings}}, {{pages}}, {{notes}}.
constinit const std::string_view Settings::defaultSummaryPrompt = R"PROMPT(Below is a log of my day {{date}}.
Lines with [screen] describe screenshots; lines with [marked] are moments I marked as important;
lines with [meeting] are Teams calls; lines with [note] are notes I wrote or spoke;
lines with [page] are web pages I clipped, as `HH:mm  [page] Title  URL`;
other lines are the windows I had in front, as `HH:mm-HH:mm  App  "Window title"  URL`.
A [meeting] line may be followed by an indented digest of that meeting; it replaces the
meeting's windows, screenshots and notes in the log. A [page] line may be followed by an
indented digest of that page.
The app is only the tool. The window title and URL say what I worked on: a terminal title is the
running command or session, a browser title and URL are the page, an editor title is the file or
project. Describe the work by its title and URL, not by the app name. Very short lines, such as a
login or authorize page, are steps inside a larger task; fold them into it.

{{log}}

Time per app:
{{app_totals}}

Marked moments:
{{marked}}

Meetings with their digest or my notes:
{{meetings}}

Pages I clipped, with their digest:
{{pages}}

My notes (each with its time and title, followed by its text in Markdown; a note without title
is shown by its first line):
{{notes}}

Write a recap of my day in Markdown:
1. Overview in 2-3 sentences.
2. Main activities in time order with time ranges; merge related blocks.
3. Each meeting with its time and the work around it; use its digest or my meeting notes for its decisions and action items.
4. Open items or follow-ups that are visible in the log, the meeting digests, the meeting notes, the page digests or my notes.
5. A "Marked moments" section: every marked moment with its time and why it matters. Leave it out if there are none.
6. A "Notes" section: each of my notes with its time and title and its content in short form; keep its lists,
   plans and open points. Leave it out if there are none.
7. A "Pages read" section: each clipped page with its time, what it was about and how it relates to the work
   around it. Leave it out if there are none.
Use only information from the log.)PROMPT";

// A meeting digest; placeholders {{title}}, {{time}}, {{notes}}, {{log}}.
constinit const std::string_view Settings::defaultMeetingPrompt = R"PROMPT(Below is everything recorded during a Teams meeting: its title, time, my notes, and a log of
what was on my screen, moments I marked and notes I spoke. Log lines are
`HH:mm-HH:mm  App  "Window title"  URL` for windows, `[screen]` for screenshots, `[marked]` for
moments I marked and `[voice]` for voice notes.

Meeting: {{title}}
Time: {{time}}

My notes:
{{notes}}

Log:
{{log}}

Write a digest of this meeting in Markdown:
- The topic in one sentence.
- Decisions.
- Action items, each with its owner.
- Open questions.
- What was shown: documents, pages or screens.
Leave out any part that has nothing in the input. Use only information from the input. No preamble.)PROMPT";

// A clipped page's digest; placeholders {{title}}, {{url}}, {{time}}, {{content}}.
constinit const std::string_view Settings::defaultPagePrompt = R"PROMPT(Below is a web page I clipped while working: its title, URL, the time I clipped it, and its
main content as Markdown.

Title: {{title}}
URL: {{url}}
Clipped: {{time}}

Content:
{{content}}

Write a short digest of this page in Markdown:
- What the page is, in one sentence.
- Its key facts, decisions, numbers or dates.
- Anything that reads as a task or an open question for me.
Leave out any part that has nothing in the page. Use only information from the page. No preamble.)PROMPT";

// The answer to a search question; placeholders {{today}}, {{question}}, {{sources}}.
constinit const std::string_view Settings::defaultSearchAnswerPrompt = R"PROMPT(Answer my question from the sources below. They are what my computer recorded of my work: screenshot
descriptions, marked moments, notes, voice notes, meetings, meeting digests, day summaries and
window titles. Today is {{today}}.

Question: {{question}}

Sources:
{{sources}}

Answer in a few sentences or a short list, in Markdown. Use only the sources. After each statement,
cite the sources it comes from as [n], e.g. [2] or [1][3]. If the sources do not answer the question,
say so in one sentence. No preamble.)PROMPT";

} // namespace quillmere
