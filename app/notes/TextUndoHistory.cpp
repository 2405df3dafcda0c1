#include "app/notes/TextUndoHistory.h"

namespace quillmere {

void TextUndoHistory::record(const QString& name, const TextSnapshot& before, const TextSnapshot& after, bool merge)
{
    m_undone.clear();
    if (merge && m_mergeOpen && !m_done.empty() && m_done.back().name == name)
        m_done.back().after = after;
    else
        m_done.push_back(Step{name, before, after});
    m_mergeOpen = merge;
}

void TextUndoHistory::breakMerging()
{
    m_mergeOpen = false;
}

QString TextUndoHistory::undoName() const
{
    return m_done.empty() ? QString() : m_done.back().name;
}

std::optional<TextSnapshot> TextUndoHistory::undo()
{
    if (m_done.empty())
        return std::nullopt;
    m_mergeOpen = false;
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return m_undone.back().before;
}

std::optional<TextSnapshot> TextUndoHistory::redo()
{
    if (m_undone.empty())
        return std::nullopt;
    m_mergeOpen = false;
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return m_done.back().after;
}

} // namespace quillmere
