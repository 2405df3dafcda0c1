#pragma once

#include "core/llm/LLMCompleting.h"
#include "core/platform/Bitmap.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace quillmere {

// Checks the model server settings with one small request that needs text and vision: a drawn
// picture and a question about it. Holds no state.
class ConnectionTest {
public:
    static constexpr std::string_view question =
        "What shapes and colors do you see in this image? Answer in one sentence.";
    static constexpr std::string_view visionHint =
        "The server needs a vision model. For llama.cpp, start llama-server with --mmproj <projector.gguf>.";

    // Either `reply` and `duration` (success) or `error` and perhaps `hint` (failure).
    struct Report {
        std::optional<std::string> reply;
        std::optional<std::chrono::nanoseconds> duration;
        std::optional<std::string> error;
        // `visionHint` when the error suggests that the server cannot read images.
        std::optional<std::string> hint;

        friend bool operator==(const Report&, const Report&) = default;
    };

    // Sends the test request and blocks until its outcome; never fails. A test whose stop is
    // requested ends soon after with the cancellation's text as its error.
    static Report run(const LLMConfig& config, const LLMCompleting& client, std::stop_token stop = {});

    // 256 × 128, white, with a red circle on the left and a blue square on the right.
    static Bitmap testImage();
};

} // namespace quillmere
