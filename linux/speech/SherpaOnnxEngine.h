#pragma once

#include "core/platform/SpeechEngine.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace quillmere {

class SherpaOnnxLibrary;

// The on-device recogniser through sherpa-onnx's C library, opened on first use.
class SherpaOnnxEngine : public SpeechEngine {
public:
    explicit SherpaOnnxEngine(std::vector<std::filesystem::path> libraryLocations);
    SherpaOnnxEngine();

    std::shared_ptr<SpeechRecognizer> load(const SpeechModelFiles& files) override;

    // Whether a tokens file is one the library reads without ending the process: every line is a symbol
    // and a number (or a number alone, the space), and a CTC model's list names its blank symbol.
    static bool isReadableTokenList(const std::filesystem::path& tokens, bool needsBlank);

private:
    std::shared_ptr<const SherpaOnnxLibrary> library();

    std::vector<std::filesystem::path> m_locations;
    std::mutex m_mutex;
    bool m_opened = false;
    std::shared_ptr<const SherpaOnnxLibrary> m_library;
};

} // namespace quillmere
