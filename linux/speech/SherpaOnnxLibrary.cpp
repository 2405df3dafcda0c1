#include "linux/speech/SherpaOnnxLibrary.h"

#include "core/base/Log.h"

#include <dlfcn.h>
#include <system_error>

namespace quillmere {

namespace {

template <typename Function>
bool bind(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

std::shared_ptr<const SherpaOnnxLibrary> openAt(const std::filesystem::path& path, std::string& error)
{
    // The library finds onnxruntime beside itself (its RPATH is $ORIGIN).
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return nullptr;
    }
    auto library = std::make_shared<SherpaOnnxLibrary>();
    library->path = path;
    const bool complete = bind(handle, "SherpaOnnxCreateOnlineRecognizer", library->createRecognizer)
        && bind(handle, "SherpaOnnxDestroyOnlineRecognizer", library->destroyRecognizer)
        && bind(handle, "SherpaOnnxCreateOnlineStream", library->createStream)
        && bind(handle, "SherpaOnnxDestroyOnlineStream", library->destroyStream)
        && bind(handle, "SherpaOnnxOnlineStreamAcceptWaveform", library->acceptWaveform)
        && bind(handle, "SherpaOnnxIsOnlineStreamReady", library->isReady)
        && bind(handle, "SherpaOnnxDecodeOnlineStream", library->decode)
        && bind(handle, "SherpaOnnxGetOnlineStreamResult", library->result)
        && bind(handle, "SherpaOnnxDestroyOnlineRecognizerResult", library->destroyResult)
        && bind(handle, "SherpaOnnxOnlineStreamIsEndpoint", library->isEndpoint)
        && bind(handle, "SherpaOnnxOnlineStreamReset", library->reset)
        && bind(handle, "SherpaOnnxOnlineStreamInputFinished", library->inputFinished)
        && bind(handle, "SherpaOnnxGetVersionStr", library->version);
    if (!complete) {
        error = path.string() + " lacks a function of the streaming recogniser";
        dlclose(handle);
        return nullptr;
    }
    return library;
}

} // namespace

std::shared_ptr<const SherpaOnnxLibrary> SherpaOnnxLibrary::open(const std::vector<std::filesystem::path>& locations)
{
    std::string errors;
    for (const auto& location : locations) {
        std::string error;
        if (auto library = openAt(location, error))
            return library;
        errors += (errors.empty() ? "" : "; ") + error;
    }
    Log::failure("loading the speech recogniser", errors.empty() ? "no location to look in" : errors);
    return nullptr;
}

std::vector<std::filesystem::path> SherpaOnnxLibrary::defaultLocations()
{
    std::vector<std::filesystem::path> locations;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        locations.push_back(program.parent_path() / fileName);
#ifdef QUILLMERE_SPEECH_LIBRARY_DIR
    locations.push_back(std::filesystem::path(QUILLMERE_SPEECH_LIBRARY_DIR) / fileName);
#endif
    return locations;
}

} // namespace quillmere
