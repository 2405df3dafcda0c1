#include "linux/speech/SherpaOnnxConfig.h"

#include <cstring>

namespace quillmere {

SherpaOnnxConfig::SherpaOnnxConfig(const SpeechModelFiles& files, bool debug)
    : m_encoder(files.encoder.string())
    , m_decoder(files.decoder.string())
    , m_joiner(files.joiner.string())
    , m_model(files.model.string())
    , m_tokens(files.tokens.string())
{
    // Every field left out must be zero: the library reads zero as "use the default".
    std::memset(&m_config, 0, sizeof m_config);
    m_config.feat_config.sample_rate = files.sampleRate;
    m_config.feat_config.feature_dim = files.featureDim;
    auto& model = m_config.model_config;
    if (files.kind == SpeechModelFiles::Kind::transducer) {
        model.transducer.encoder = m_encoder.c_str();
        model.transducer.decoder = m_decoder.c_str();
        model.transducer.joiner = m_joiner.c_str();
    } else {
        model.t_one_ctc.model = m_model.c_str();
    }
    model.tokens = m_tokens.c_str();
    model.num_threads = threads;
    model.provider = "cpu";
    model.debug = debug ? 1 : 0;
    m_config.decoding_method = "greedy_search";
    m_config.max_active_paths = 4;
    m_config.enable_endpoint = 1;
    m_config.rule1_min_trailing_silence = silenceWithoutSpeech;
    m_config.rule2_min_trailing_silence = silenceAfterSpeech;
    m_config.rule3_min_utterance_length = longestUtterance;
}

} // namespace quillmere
