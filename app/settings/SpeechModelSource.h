#pragma once

#include "core/voice/SpeechModelStatus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {

class SpeechEngine;
class SpeechModels;

// The speech models as the Dictation pane sees them: the application hands in the machine's models,
// tests a fake. Any thread.
class SpeechModelSource {
public:
    virtual ~SpeechModelSource() = default;

    virtual std::vector<std::string> supportedLocales() = 0;
    virtual SpeechModelStatus status(const std::string& locale) = 0;
    // Blocks until the model is installed, reporting fractions on the calling thread; throws on failure.
    virtual void download(const std::string& locale, const std::function<void(double)>& progress) = 0;

    // The machine's models, kept alive (with the engine they load into) by every download still running.
    static std::shared_ptr<SpeechModelSource> of(std::shared_ptr<SpeechEngine> engine,
                                                 std::shared_ptr<SpeechModels> models);
};

} // namespace quillmere
