#pragma once

#include <string>
#include <utility>

namespace quillmere {

// One thing a search looks for: a lower-cased word or phrase, or a person's name as written.
struct Term {
    enum class Source { question };

    std::string text;
    Source source = Source::question;

    explicit Term(std::string text, Source source = Source::question)
        : text(std::move(text))
        , source(source)
    {
    }

    friend bool operator==(const Term&, const Term&) = default;
};

} // namespace quillmere
