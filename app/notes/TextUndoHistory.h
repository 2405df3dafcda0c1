#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quillmere {

// A note text with its selection at one moment: what an undo or a redo goes back to.
struct TextSnapshot {
    QString text;
    int anchor = 0;
    int cursor = 0;

    friend bool operator==(const TextSnapshot&, const TextSnapshot&) = default;
};

// The editor's undo history: one named step per command, typing merged into one step until something
// breaks the run. Steps keep whole texts, which for a note are small; restoring one is a single edit.
class TextUndoHistory {
public:
    // A change from `before` to `after`. With `merge`, it joins the step before it when that step has
    // the same name and was also recorded with `merge` since the last break.
    void record(const QString& name, const TextSnapshot& before, const TextSnapshot& after, bool merge);
    // The next change starts a step of its own.
    void breakMerging();

    QString undoName() const;
    // What the text goes back to; nothing when there is no step.
    std::optional<TextSnapshot> undo();
    std::optional<TextSnapshot> redo();

private:
    struct Step {
        QString name;
        TextSnapshot before;
        TextSnapshot after;
    };

    std::vector<Step> m_done;
    std::vector<Step> m_undone;
    bool m_mergeOpen = false;
};

} // namespace quillmere
