#include "core/voice/ffmpeg/FfmpegAudioDecoding.h"

#include "core/voice/AudioFileError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace quillmere {

namespace {

struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    ~Decoding()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

void append(SwrContext* resampler, const AVFrame* frame, std::vector<float>& samples)
{
    const int room = swr_get_out_samples(resampler, frame ? frame->nb_samples : 0);
    if (room <= 0)
        return;
    const auto start = samples.size();
    samples.resize(start + static_cast<std::size_t>(room));
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + start);
    const int converted = swr_convert(resampler, &out, room, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                      frame ? frame->nb_samples : 0);
    if (converted < 0)
        throw AudioFileError(AudioFileError::Case::cannotDecode);
    samples.resize(start + static_cast<std::size_t>(converted));
}

} // namespace

std::vector<float> decodeAudioFile(const std::filesystem::path& path, int sampleRate)
{
    Decoding d;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0)
        throw AudioFileError(AudioFileError::Case::cannotOpen);
    if (avformat_find_stream_info(d.format, nullptr) < 0)
        throw AudioFileError(AudioFileError::Case::cannotOpen);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        throw AudioFileError(AudioFileError::Case::noAudio);
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar) < 0
        || avcodec_open2(d.codec, decoder, nullptr) < 0)
        throw AudioFileError(AudioFileError::Case::cannotDecode);
    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    if (d.codec->ch_layout.nb_channels <= 0 || d.codec->sample_rate <= 0
        || swr_alloc_set_opts2(&d.resampler, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &d.codec->ch_layout, d.codec->sample_fmt,
                               d.codec->sample_rate, 0, nullptr) < 0
        || swr_init(d.resampler) < 0)
        throw AudioFileError(AudioFileError::Case::cannotDecode);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame)
        throw AudioFileError(AudioFileError::Case::cannotDecode);

    std::vector<float> samples;
    const auto drain = [&] {
        while (true) {
            const int received = avcodec_receive_frame(d.codec, d.frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                throw AudioFileError(AudioFileError::Case::cannotDecode);
            append(d.resampler, d.frame, samples);
            av_frame_unref(d.frame);
        }
    };
    while (av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == stream) {
            const int sent = avcodec_send_packet(d.codec, d.packet);
            av_packet_unref(d.packet);
            if (sent < 0 && sent != AVERROR_INVALIDDATA)
                throw AudioFileError(AudioFileError::Case::cannotDecode);
            drain();
        } else {
            av_packet_unref(d.packet);
        }
    }
    avcodec_send_packet(d.codec, nullptr);
    drain();
    append(d.resampler, nullptr, samples);
    return samples;
}

} // namespace quillmere
