#include "core/voice/SpeechCatalogue.h"

#include <algorithm>

namespace quillmere {

namespace {

struct LocaleParts {
    std::string language;
    std::string region;
};

bool isLetters(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return result;
}

// Language and region of an identifier; the language empty when it is not one.
LocaleParts partsOf(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto separator = locale.find_first_of("_-");
    const auto language = locale.substr(0, separator);
    if (!isLetters(language) || language.size() < 2 || language.size() > 3)
        return {};
    LocaleParts parts{lowered(language), {}};
    if (separator != std::string_view::npos) {
        auto rest = locale.substr(separator + 1);
        auto region = rest.substr(0, rest.find_first_of("_-"));
        // A script subtag ("sr-Latn-RS") comes before the region.
        if (region.size() == 4 && rest.size() > 5)
            region = rest.substr(5, rest.substr(5).find_first_of("_-"));
        parts.region = lowered(region);
    }
    return parts;
}

} // namespace

std::string SpeechModelFile::fileName() const
{
    return url.substr(url.rfind('/') + 1);
}

SpeechCatalogue::SpeechCatalogue(std::vector<SpeechModel> models)
    : m_models(std::move(models))
{
}

const SpeechModel* SpeechCatalogue::resolve(std::string_view locale) const
{
    const auto wanted = partsOf(locale);
    if (wanted.language.empty())
        return nullptr;
    const SpeechModel* sameLanguage = nullptr;
    for (const auto& model : m_models) {
        const auto parts = partsOf(model.locale);
        if (parts.language != wanted.language)
            continue;
        if (parts.region == wanted.region)
            return &model;
        if (!sameLanguage)
            sameLanguage = &model;
    }
    return sameLanguage;
}

SpeechCatalogue SpeechCatalogue::builtIn()
{
    using Role = SpeechModelFile::Role;
    const std::string english = "https://huggingface.co/csukuangfj/sherpa-onnx-streaming-zipformer-en-2023-06-26/resolve/"
                                "672fbf1b30579d6585301139bb363f42a0ad4a24/";
    const std::string german = "https://huggingface.co/daniel-dona/icefall-asr-commonvoice-zipformer-streaming-de/resolve/"
                               "322557b0f88fc5a9823bc71027d4160f0c7612cc/";
    const std::string germanChunks = "-epoch-30-avg-5-chunk-16,32,64,-1-left-64,128,256,-1.int8.onnx";
    return SpeechCatalogue({
        SpeechModel{
            "de_DE",
            "icefall-asr-commonvoice-zipformer-streaming-de",
            SpeechModelFiles::Kind::transducer,
            16000,
            80,
            {
                {Role::encoder, german + "exp/epoch-30/encoder" + germanChunks, 70133342,
                 "e0163b48f89a81fafc4eb1804a77cdd33646970160f5d954a82774dc86e93fa5"},
                {Role::decoder, german + "exp/epoch-30/decoder" + germanChunks, 540689,
                 "8e787f64f765d2d4d1e17315879bc3cc1c2f517532799d78be034a03a9bcacda"},
                {Role::joiner, german + "exp/epoch-30/joiner" + germanChunks, 259417,
                 "d58379fa169af64034c127558230af63d0c08cda97a4a310b04af4b6ceb68956"},
                {Role::tokens, german + "lang_bpe_500/tokens.txt", 5086,
                 "ad2da0c993128b66cead1d78adddc359bef69c50fca890bb5ca0500c97b6d23d"},
            },
        },
        SpeechModel{
            "en_US",
            "sherpa-onnx-streaming-zipformer-en-2023-06-26",
            SpeechModelFiles::Kind::transducer,
            16000,
            80,
            {
                {Role::encoder, english + "encoder-epoch-99-avg-1-chunk-16-left-128.int8.onnx", 71083163,
                 "563fde436d16cf7607cf408cd6b30909819d03162652ef389c2450ced3f45ac1"},
                {Role::decoder, english + "decoder-epoch-99-avg-1-chunk-16-left-128.int8.onnx", 1307236,
                 "98da299f471e38bb4e1a8df579b8cc9122d6039576a77e357b3c60f17dd83b02"},
                {Role::joiner, english + "joiner-epoch-99-avg-1-chunk-16-left-128.int8.onnx", 259335,
                 "d944208d660d67c8d72cd2acaeac971fa5ceb8c80e76c1968148846fedd6e297"},
                {Role::tokens, english + "tokens.txt", 5048, "49e3c2646595fd907228b3c6787069658f67b17377c60aeb8619c4551b2316fb"},
            },
        },
    });
}

} // namespace quillmere
