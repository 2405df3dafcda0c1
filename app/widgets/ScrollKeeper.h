#pragma once

class QScrollArea;

namespace quillmere {

// Keeps a scroll area where it was while its content is built again: made before the rebuild, it
// remembers the place; gone after it, it has the new content measured and the place set again, and once
// more on the next turn of the loop, when late sizes (Markdown, wrapped texts) have settled. Several
// rebuilds in one turn keep the place the first one found.
class ScrollKeeper {
public:
    explicit ScrollKeeper(QScrollArea& area);
    ~ScrollKeeper();

    ScrollKeeper(const ScrollKeeper&) = delete;
    ScrollKeeper& operator=(const ScrollKeeper&) = delete;

private:
    QScrollArea& m_area;
    int m_value;
};

} // namespace quillmere
