#pragma once

#include <exception>

namespace quillmere {

// A model call ended because its caller asked it to stop: neither an answer nor a failure of the
// request. Only a call handed a stop token that was then requested ends this way; the caller treats
// the work as not done yet, exactly as if it had never started.
class LLMCancelled : public std::exception {
public:
    const char* what() const noexcept override;

    friend bool operator==(const LLMCancelled&, const LLMCancelled&) { return true; }
};

} // namespace quillmere
