#include "core/voice/AudioFileCodec.h"

#include "core/base/Log.h"

#include <string>

#include <dlfcn.h>

namespace quillmere {

namespace {

const AudioFileCodec* open()
{
    constexpr std::string_view work = "loading the audio file module";
    // The module lies beside the library holding this code: in the build's folder as in the
    // application folder.
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&AudioFileCodec::loaded), &self) == 0 || !self.dli_fname) {
        Log::failure(work, "the services' own library cannot be found");
        return nullptr;
    }
    const auto path = std::filesystem::path(self.dli_fname).parent_path() / AudioFileCodec::moduleFileName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Log::failure(work, dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<AudioFileCodec::Entry>(dlsym(handle, AudioFileCodec::entryName));
    if (!entry) {
        Log::failure(work, path.string() + " lacks " + AudioFileCodec::entryName);
        dlclose(handle);
        return nullptr;
    }
    return entry();
}

} // namespace

const AudioFileCodec* AudioFileCodec::loaded()
{
    static const AudioFileCodec* const codec = open();
    return codec;
}

} // namespace quillmere
