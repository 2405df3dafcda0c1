#pragma once

#include "core/platform/SpeechModelFiles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// One file of a speech model as the catalogue lists it.
struct SpeechModelFile {
    enum class Role { encoder, decoder, joiner, model, tokens };

    Role role;
    std::string url; // https only
    std::uint64_t size;
    std::string sha256; // lower-case hexadecimal

    // The name the file is kept under in the model's folder (the last part of its URL).
    std::string fileName() const;
};

// One downloadable model: the locale it serves, the folder name it is installed under, and its files.
struct SpeechModel {
    std::string locale; // ICU form, "de_DE"
    std::string name;
    SpeechModelFiles::Kind kind = SpeechModelFiles::Kind::transducer;
    int sampleRate = 16000;
    int featureDim = 80;
    std::vector<SpeechModelFile> files;
};

// The models the recogniser can be given, one per locale.
class SpeechCatalogue {
public:
    explicit SpeechCatalogue(std::vector<SpeechModel> models);
    // The models this program knows: English (en_US) and German (de_DE).
    static SpeechCatalogue builtIn();

    const std::vector<SpeechModel>& models() const { return m_models; }
    // The model for a locale identifier in ICU or BCP 47 form ("de_DE", "de-DE", "de", "de_DE.UTF-8"):
    // the one of the same language and region, else the first of the same language; nothing without one.
    const SpeechModel* resolve(std::string_view locale) const;

private:
    std::vector<SpeechModel> m_models;
};

} // namespace quillmere
