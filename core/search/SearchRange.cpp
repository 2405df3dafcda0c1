#include "core/search/SearchRange.h"

#include "core/search/EpochMilliseconds.h"

#include <utility>

namespace quillmere {

namespace {

std::optional<DayRange> earlier(const std::optional<DayRange>& first, const DayRange& last)
{
    if (first && first->start() > last.start())
        return last;
    return first;
}

DayRange later(const std::optional<DayRange>& first, const DayRange& last)
{
    if (first && first->start() > last.start())
        return *first;
    return last;
}

} // namespace

SearchRange::SearchRange(std::optional<DayRange> first, DayRange last)
    : m_first(earlier(first, last))
    , m_last(later(first, last))
{
}

SearchRange::SearchRange(DayRange day)
    : SearchRange(day, day)
{
}

InstantRange SearchRange::interval() const
{
    return InstantRange{m_first ? m_first->start() : distantPast, m_last.end()};
}

std::string SearchRange::text() const
{
    if (!m_first)
        return "until " + m_last.shortTitle();
    if (*m_first == m_last)
        return m_last.shortTitle();
    return m_first->shortTitle() + " – " + m_last.shortTitle();
}

} // namespace quillmere
