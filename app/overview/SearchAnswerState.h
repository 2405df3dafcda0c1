#pragma once

#include "core/search/SearchAnswer.h"
#include "core/search/SearchHit.h"

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Where the written answer of a shown search stands. A failed or unreachable attempt keeps its sources,
// so trying again sends the same ones.
struct SearchAnswerState {
    enum class Kind {
        none,    // no answer wanted, or none started
        writing, // the model is writing over `sourceCount` sources
        done,    // `answer` arrived
        failed,  // the model call failed with `message`
        offline, // the model server could not be reached
    };

    Kind kind = Kind::none;
    int sourceCount = 0;                 // writing
    std::optional<SearchAnswer> answer;  // done
    std::string message;                 // failed
    std::vector<SearchHit> sources;      // failed, offline

    static SearchAnswerState none() { return {}; }
    static SearchAnswerState writing(int sourceCount) { return {Kind::writing, sourceCount, std::nullopt, {}, {}}; }
    static SearchAnswerState done(SearchAnswer answer) { return {Kind::done, 0, std::move(answer), {}, {}}; }
    static SearchAnswerState failed(std::string message, std::vector<SearchHit> sources)
    {
        return {Kind::failed, 0, std::nullopt, std::move(message), std::move(sources)};
    }
    static SearchAnswerState offline(std::vector<SearchHit> sources)
    {
        return {Kind::offline, 0, std::nullopt, {}, std::move(sources)};
    }

    // A retry is possible: the attempt failed or found no server.
    bool canRetry() const { return kind == Kind::failed || kind == Kind::offline; }

    friend bool operator==(const SearchAnswerState&, const SearchAnswerState&) = default;
};

} // namespace quillmere
