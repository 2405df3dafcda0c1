#include "app/notes/NoteEditorController.h"

#include "app/overview/ClockTime.h"
#include "app/widgets/QtText.h"
#include "core/notes/SlashEdit.h"
#include "core/notes/TodoContinuation.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoToggle.h"


#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace quillmere {

namespace {

bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool lettersOnly(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isLetter(c); });
}

QString shortTimeNow()
{
    const Instant now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    return QString::fromStdString(formatClockTime(now, TimeZone::current()));
}

} // namespace

NoteEditorController::NoteEditorController(const QString& title, const QString& body, QObject* parent)
    : QObject(parent)
    , m_title(title)
    , m_body(body)
    , m_timeText(shortTimeNow)
{
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(messageDuration);
    // A newer message restarts the timer, so an older one never clears it early.
    connect(&m_messageTimer, &QTimer::timeout, this, [this] { m_dictationStatus.setMessage(std::nullopt); });
    refreshTodos();
}

QString NoteEditorController::committedBody() const
{
    if (!m_live)
        return m_body;
    QString body = m_body;
    body.replace(m_live->start, m_live->length, m_live->replaced);
    return body;
}

void NoteEditorController::editTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleEdited();
}

void NoteEditorController::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleReplaced();
}

void NoteEditorController::setEditable(bool editable)
{
    if (!editable)
        m_slashMenu.close();
    if (editable == m_editable)
        return;
    m_editable = editable;
    Q_EMIT editableChanged();
}

void NoteEditorController::setFocused(bool focused)
{
    m_focused = focused;
    if (!focused)
        m_slashMenu.close();
}

void NoteEditorController::userEdited(int position, int removed, const QString& added, int anchor, int cursor)
{
    const TextSnapshot before = snapshot();
    position = std::clamp(position, 0, static_cast<int>(m_body.size()));
    removed = std::clamp(removed, 0, static_cast<int>(m_body.size()) - position);
    m_typingSlash = added == QStringLiteral("/");
    m_body.replace(position, removed, added);
    m_anchor = std::clamp(anchor, 0, static_cast<int>(m_body.size()));
    m_cursor = std::clamp(cursor, 0, static_cast<int>(m_body.size()));
    // Single keystrokes run together into one step; a paste or a replaced selection is a step of its own.
    const bool keystroke = added.size() <= 2 && removed <= 2;
    if (!keystroke)
        m_history.breakMerging();
    m_history.record(QStringLiteral("Typing"), before, snapshot(), keystroke);
    afterBodyChange();
}

void NoteEditorController::selectionMoved(int anchor, int cursor)
{
    anchor = std::clamp(anchor, 0, static_cast<int>(m_body.size()));
    cursor = std::clamp(cursor, 0, static_cast<int>(m_body.size()));
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    m_history.breakMerging();
    if (const auto trigger = m_slashMenu.trigger())
        updateSlashMenu(*trigger);
}

bool NoteEditorController::apply(const TextEdit& edit, const QString& actionName, bool keepSelection)
{
    if (!m_editable)
        return false;
    const int length = static_cast<int>(m_body.size());
    const int position = std::clamp(edit.range.location, 0, length);
    const int removed = std::clamp(edit.range.length, 0, length - position);
    const QString added = fromU16(edit.replacement);

    const TextSnapshot before = snapshot();
    m_history.breakMerging();
    m_typingSlash = added == QStringLiteral("/");
    m_body.replace(position, removed, added);
    const int newLength = static_cast<int>(m_body.size());
    if (keepSelection) {
        m_anchor = std::min(m_anchor, newLength);
        m_cursor = std::min(m_cursor, newLength);
    } else {
        m_anchor = m_cursor = std::clamp(edit.cursor, 0, newLength);
    }
    m_history.record(actionName, before, snapshot(), false);
    m_history.breakMerging();
    Q_EMIT bodyReplaced(position, removed, added);
    Q_EMIT selectionSet(m_anchor, m_cursor);
    afterBodyChange();
    return true;
}

bool NoteEditorController::toggleTodo(int line, const QString& expectedText, bool done)
{
    if (!m_editable)
        return false;
    const auto edit = TodoToggle::edit(body16(), line, toU16(expectedText), done);
    if (!edit)
        return false;
    return apply(*edit, done ? QStringLiteral("Uncheck Todo") : QStringLiteral("Check Todo"), true);
}

void NoteEditorController::flipTodo(const Todo& todo)
{
    const TextEdit edit{todo.boxRange, todo.done ? u" " : u"x", 0};
    apply(edit, todo.done ? QStringLiteral("Uncheck Todo") : QStringLiteral("Check Todo"), true);
}

std::optional<Todo> NoteEditorController::todoAtCursor() const
{
    const int lineStart = static_cast<int>(m_body.lastIndexOf(QLatin1Char('\n'), m_cursor - 1)) + 1;
    for (const Todo& todo : m_todos) {
        const int todoLineStart = static_cast<int>(m_body.lastIndexOf(QLatin1Char('\n'), todo.bracketRange.location)) + 1;
        if (todoLineStart == lineStart)
            return todo;
    }
    return std::nullopt;
}

bool NoteEditorController::continueTodoOnReturn()
{
    if (hasSelection() || !m_editable)
        return false;
    const auto edit = TodoContinuation::newline(body16(), m_cursor);
    if (!edit)
        return false;
    return apply(*edit, QStringLiteral("Typing"), false);
}

void NoteEditorController::moveCursorToEnd()
{
    m_anchor = m_cursor = static_cast<int>(m_body.size());
    m_history.breakMerging();
    Q_EMIT bodyFocusRequested();
    Q_EMIT selectionSet(m_anchor, m_cursor);
}

bool NoteEditorController::undo()
{
    if (!m_editable)
        return false;
    const auto target = m_history.undo();
    if (!target)
        return false;
    restore(*target);
    return true;
}

bool NoteEditorController::redo()
{
    if (!m_editable)
        return false;
    const auto target = m_history.redo();
    if (!target)
        return false;
    restore(*target);
    return true;
}

QString NoteEditorController::todoCountText() const
{
    const auto text = TodoParser::countText(m_todos);
    return text ? fromU16(*text) : QString();
}

bool NoteEditorController::slashMenuKey(MenuKey key)
{
    if (!m_slashMenu.isOpen())
        return false;
    switch (key) {
    case MenuKey::up:
        m_slashMenu.moveHighlight(-1);
        break;
    case MenuKey::down:
        m_slashMenu.moveHighlight(1);
        break;
    case MenuKey::pick:
        if (const auto command = m_slashMenu.highlightedCommand())
            runSlashCommand(*command);
        break;
    case MenuKey::close:
        m_slashMenu.close();
        break;
    }
    return true;
}

void NoteEditorController::runSlashCommand(SlashCommand command)
{
    const auto trigger = m_slashMenu.trigger();
    if (!trigger)
        return;
    const TextRange slash{*trigger, std::max(0, m_cursor - *trigger)};
    m_slashMenu.close();
    const std::u16string text = body16();
    switch (command) {
    case SlashCommand::todo:
        apply(SlashEdit::todo(text, slash), QStringLiteral("Todo"), false);
        break;
    case SlashCommand::time:
        apply(SlashEdit::replace(text, slash, toU16(m_timeText())), QStringLiteral("Insert Time"), false);
        break;
    case SlashCommand::heading:
        apply(SlashEdit::heading(text, slash), QStringLiteral("Heading"), false);
        break;
    case SlashCommand::speak:
        apply(SlashEdit::replace(text, slash, u""), QStringLiteral("Speak"), false);
        if (m_speak)
            m_speak();
        else if (m_actions.toggle)
            m_actions.toggle();
        break;
    }
}

void NoteEditorController::setTimeText(std::function<QString()> timeText)
{
    m_timeText = std::move(timeText);
}

void NoteEditorController::setSpeakHandler(std::function<void()> speak)
{
    m_speak = std::move(speak);
}

void NoteEditorController::setDictationActions(DictationActions actions)
{
    m_actions = std::move(actions);
}

bool NoteEditorController::dictationKey(DictationKey key)
{
    const auto call = [](const std::function<void()>& action) {
        if (action)
            action();
    };
    if (key == DictationKey::toggle) {
        call(m_actions.toggle);
        return true;
    }
    if (!m_dictationStatus.dictation())
        return false;
    const bool finishing = m_dictationStatus.isFinishing();
    switch (key) {
    case DictationKey::toggle: break;
    case DictationKey::switchLanguage:
        if (finishing)
            return false;
        call(m_actions.switchLanguage);
        break;
    case DictationKey::undo: break; // the live text must not be disturbed
    case DictationKey::finish:
        if (!finishing)
            call(m_actions.toggle);
        break;
    case DictationKey::cancel: call(m_actions.cancel); break;
    }
    return true;
}

void NoteEditorController::speakAtEnd()
{
    moveCursorToEnd();
    if (m_actions.toggle)
        m_actions.toggle();
}

void NoteEditorController::startDictation(std::shared_ptr<VoiceRecordingModel> model)
{
    m_messageTimer.stop();
    m_dictationStatus.setMessage(std::nullopt);
    m_dictationStatus.setFinishing(false);
    m_dictationStatus.setDictation(std::move(model));
    m_slashMenu.close();
    const int start = std::min(m_anchor, m_cursor);
    const int length = std::abs(m_cursor - m_anchor);
    LiveText live{start, 0, m_body.mid(start, length), m_anchor, m_cursor};
    replaceWithoutUndo(start, length, QString());
    m_live = std::move(live);
    m_liveDimmedFrom = start;
    m_anchor = m_cursor = start;
    m_history.breakMerging();
    setEditable(false);
    Q_EMIT selectionSet(m_anchor, m_cursor);
    Q_EMIT liveTextChanged();
}

void NoteEditorController::showLiveTranscript(const LiveTranscript& transcript, bool dimmed)
{
    if (!m_live)
        return;
    const QString settled = QString::fromStdString(transcript.finalText);
    const QString provisional = QString::fromStdString(transcript.volatileText);
    QString text;
    if (!settled.isEmpty() || !provisional.isEmpty()) {
        if (m_live->start > 0 && !m_body[m_live->start - 1].isSpace())
            text = QStringLiteral(" ");
        m_liveDimmedFrom = m_live->start + static_cast<int>(text.size()) + (dimmed ? 0 : static_cast<int>(settled.size()));
        text += settled;
        if (!settled.isEmpty() && !provisional.isEmpty())
            text += QLatin1Char(' ');
        text += provisional;
    } else {
        m_liveDimmedFrom = m_live->start;
    }
    replaceWithoutUndo(m_live->start, m_live->length, text);
    m_live->length = static_cast<int>(text.size());
    m_anchor = m_cursor = m_live->start + m_live->length;
    Q_EMIT selectionSet(m_anchor, m_cursor);
    Q_EMIT liveTextChanged();
}

void NoteEditorController::finishDictation(const QString& text)
{
    const auto selection = restoreReplacedText();
    if (!selection)
        return;
    endDictation();
    insertDictated(text, selection->first, selection->second);
}

void NoteEditorController::cancelDictation(const std::optional<QString>& message)
{
    const auto selection = restoreReplacedText();
    endDictation();
    if (selection)
        select(selection->first, selection->second);
    if (message) {
        m_dictationStatus.setMessage(message);
        m_messageTimer.start();
    }
}

std::optional<std::pair<int, int>> NoteEditorController::restoreReplacedText()
{
    if (!m_live)
        return std::nullopt;
    const LiveText live = *m_live;
    m_live.reset();
    replaceWithoutUndo(live.start, live.length, live.replaced);
    Q_EMIT liveTextChanged();
    return std::pair(live.anchor, live.cursor);
}

void NoteEditorController::endDictation()
{
    setEditable(true);
    m_dictationStatus.setDictation(nullptr);
    m_dictationStatus.setFinishing(false);
}

void NoteEditorController::select(int anchor, int cursor)
{
    m_anchor = std::clamp(anchor, 0, static_cast<int>(m_body.size()));
    m_cursor = std::clamp(cursor, 0, static_cast<int>(m_body.size()));
    m_history.breakMerging();
    Q_EMIT selectionSet(m_anchor, m_cursor);
}

std::optional<int> NoteEditorController::liveDimmedFrom() const
{
    if (!m_live)
        return std::nullopt;
    return m_liveDimmedFrom;
}

void NoteEditorController::setMessageDuration(std::chrono::milliseconds duration)
{
    m_messageTimer.setInterval(duration);
}

void NoteEditorController::replaceWithoutUndo(int position, int removed, const QString& added)
{
    const int length = static_cast<int>(m_body.size());
    position = std::clamp(position, 0, length);
    removed = std::clamp(removed, 0, length - position);
    m_body.replace(position, removed, added);
    const int newLength = static_cast<int>(m_body.size());
    m_anchor = std::min(m_anchor, newLength);
    m_cursor = std::min(m_cursor, newLength);
    Q_EMIT bodyReplaced(position, removed, added);
    refreshTodos();
}

void NoteEditorController::insertDictated(QString text, int anchor, int cursor)
{
    if (!m_editable)
        return;
    const int length = static_cast<int>(m_body.size());
    anchor = std::clamp(anchor, 0, length);
    cursor = std::clamp(cursor, 0, length);
    const int location = std::min(anchor, cursor);
    const int removed = std::abs(cursor - anchor);
    if (location > 0 && !m_body[location - 1].isSpace())
        text.prepend(QLatin1Char(' '));
    // The step goes back to the text and the selection from before the dictation.
    m_anchor = anchor;
    m_cursor = cursor;
    const TextSnapshot before = snapshot();
    m_typingSlash = false;
    m_body.replace(location, removed, text);
    m_anchor = m_cursor = location + static_cast<int>(text.size());
    m_history.breakMerging();
    m_history.record(QStringLiteral("Dictation"), before, snapshot(), false);
    Q_EMIT bodyReplaced(location, removed, text);
    Q_EMIT selectionSet(m_anchor, m_cursor);
    afterBodyChange();
}

TextSnapshot NoteEditorController::snapshot() const
{
    return TextSnapshot{m_body, m_anchor, m_cursor};
}

void NoteEditorController::restore(const TextSnapshot& target)
{
    // The smallest replacement that turns the text into the target's, so the view keeps its layout.
    const QString& from = m_body;
    const QString& to = target.text;
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(from.size(), to.size());
    while (prefix < shorter && from[prefix] == to[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    // Never split a surrogate pair between the kept and the replaced part.
    if (prefix > 0 && QChar::isHighSurrogate(from[prefix - 1].unicode()))
        --prefix;
    if (suffix > 0 && QChar::isLowSurrogate(from[from.size() - suffix].unicode()))
        --suffix;
    const int position = static_cast<int>(prefix);
    const int removed = static_cast<int>(from.size() - prefix - suffix);
    const QString added = to.mid(prefix, to.size() - prefix - suffix);

    m_typingSlash = false;
    m_body = target.text;
    m_anchor = target.anchor;
    m_cursor = target.cursor;
    Q_EMIT bodyReplaced(position, removed, added);
    Q_EMIT selectionSet(m_anchor, m_cursor);
    afterBodyChange();
}

void NoteEditorController::afterBodyChange()
{
    refreshTodos();
    detectSlashTrigger();
    if (const auto trigger = m_slashMenu.trigger())
        updateSlashMenu(*trigger);
    Q_EMIT bodyChanged();
}

void NoteEditorController::refreshTodos()
{
    m_todos = TodoParser::todos(body16());
    Q_EMIT todosChanged();
}

void NoteEditorController::detectSlashTrigger()
{
    if (m_typingSlash && !m_slashMenu.isOpen()) {
        const int c = m_cursor;
        if (!hasSelection() && c > 0 && c <= m_body.size() && m_body[c - 1] == u'/' &&
            (c == 1 || isBlankOrBreak(m_body[c - 2])))
            updateSlashMenu(c - 1);
    }
    m_typingSlash = false;
}

void NoteEditorController::updateSlashMenu(int trigger)
{
    const int c = m_cursor;
    std::vector<SlashCommand> commands;
    if (m_editable && m_focused && !hasSelection() && trigger >= 0 && trigger < m_body.size() && trigger < c &&
        m_body[trigger] == u'/') {
        const QString query = m_body.mid(trigger + 1, c - trigger - 1);
        if (lettersOnly(query))
            commands = SlashCommands::matching(query);
    }
    if (commands.empty())
        m_slashMenu.close();
    else
        m_slashMenu.show(trigger, commands);
}

std::u16string NoteEditorController::body16() const
{
    return toU16(m_body);
}

} // namespace quillmere
