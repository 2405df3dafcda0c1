#pragma once

#include "app/overview/SearchState.h"

#include <QFrame>

namespace quillmere {

class OverviewModel;

// The card of the model's answer to a question: "writing…" while it is written, then the answer with
// its numbered citations (each opens its source), or why there is none with "Try again".
class AnswerView final : public QFrame {
    Q_OBJECT

public:
    AnswerView(OverviewModel& model, const SearchState& state, QWidget* parent);
};

} // namespace quillmere
