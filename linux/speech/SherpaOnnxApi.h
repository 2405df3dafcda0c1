#pragma once

// Our own declarations of the part of sherpa-onnx 2.0.3's C API that the recogniser uses. The library
// ships no header; the layouts are those of the 2.0.3 binary, and a test checks them against the
// configuration the library itself prints back in debug mode.

#include <cstddef>
#include <cstdint>

extern "C" {

struct SherpaOnnxOnlineRecognizer;
struct SherpaOnnxOnlineStream;

struct SherpaOnnxOnlineTransducerModelConfig {
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SherpaOnnxOnlineParaformerModelConfig {
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOnlineZipformer2CtcModelConfig {
    const char* model;
};

struct SherpaOnnxOnlineNemoCtcModelConfig {
    const char* model;
};

struct SherpaOnnxOnlineToneCtcModelConfig {
    const char* model;
};

struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOnlineCtcFstDecoderConfig {
    const char* graph;
    int32_t max_active;
};

struct SherpaOnnxHomophoneReplacerConfig {
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

struct SherpaOnnxOnlineModelConfig {
    SherpaOnnxOnlineTransducerModelConfig transducer;
    SherpaOnnxOnlineParaformerModelConfig paraformer;
    SherpaOnnxOnlineZipformer2CtcModelConfig zipformer2_ctc;
    const char* tokens;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* tokens_buf;
    int32_t tokens_buf_size;
    SherpaOnnxOnlineNemoCtcModelConfig nemo_ctc;
    SherpaOnnxOnlineToneCtcModelConfig t_one_ctc;
};

struct SherpaOnnxOnlineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOnlineModelConfig model_config;
    const char* decoding_method;
    int32_t max_active_paths;
    int32_t enable_endpoint;
    float rule1_min_trailing_silence;
    float rule2_min_trailing_silence;
    float rule3_min_utterance_length;
    const char* hotwords_file;
    float hotwords_score;
    SherpaOnnxOnlineCtcFstDecoderConfig ctc_fst_decoder_config;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    const char* hotwords_buf;
    int32_t hotwords_buf_size;
    SherpaOnnxHomophoneReplacerConfig hr;
};

struct SherpaOnnxOnlineRecognizerResult {
    const char* text;
    const char* tokens;
    const char* const* tokens_arr;
    float* timestamps;
    int32_t count;
    const char* json;
};

} // extern "C"

// The x86-64 layout of 2.0.3 (LP64).
static_assert(sizeof(void*) == 8, "the declarations describe the 64-bit library");
static_assert(sizeof(SherpaOnnxOnlineTransducerModelConfig) == 24);
static_assert(sizeof(SherpaOnnxOnlineParaformerModelConfig) == 16);
static_assert(sizeof(SherpaOnnxOnlineZipformer2CtcModelConfig) == 8);
static_assert(sizeof(SherpaOnnxOnlineNemoCtcModelConfig) == 8);
static_assert(sizeof(SherpaOnnxOnlineToneCtcModelConfig) == 8);
static_assert(sizeof(SherpaOnnxFeatureConfig) == 8 && alignof(SherpaOnnxFeatureConfig) == 4);
static_assert(sizeof(SherpaOnnxOnlineCtcFstDecoderConfig) == 16);
static_assert(sizeof(SherpaOnnxHomophoneReplacerConfig) == 24);
static_assert(sizeof(SherpaOnnxOnlineModelConfig) == 136);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, tokens) == 48);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, num_threads) == 56);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, provider) == 64);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, debug) == 72);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, tokens_buf_size) == 112);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, nemo_ctc) == 120);
static_assert(offsetof(SherpaOnnxOnlineModelConfig, t_one_ctc) == 128);
static_assert(sizeof(SherpaOnnxOnlineRecognizerConfig) == 272);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, model_config) == 8);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, decoding_method) == 144);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, enable_endpoint) == 156);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, rule1_min_trailing_silence) == 160);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, hotwords_file) == 176);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, ctc_fst_decoder_config) == 192);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, blank_penalty) == 224);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, hr) == 248);
static_assert(sizeof(SherpaOnnxOnlineRecognizerResult) == 48);
static_assert(offsetof(SherpaOnnxOnlineRecognizerResult, count) == 32);
static_assert(offsetof(SherpaOnnxOnlineRecognizerResult, json) == 40);
