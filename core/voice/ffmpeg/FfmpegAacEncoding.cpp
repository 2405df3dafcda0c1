#include "core/voice/ffmpeg/FfmpegAacEncoding.h"

#include "core/voice/AudioFileError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quillmere {

struct FfmpegAacEncoding::Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> pending; // samples waiting for a whole frame
    std::int64_t nextPts = 0;
    bool headerWritten = false;
    bool closed = false;

    ~Encoder()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends one frame (or the end, with nullptr) and writes every packet the encoder has ready.
    void encode(AVFrame* input)
    {
        if (avcodec_send_frame(codec, input) < 0)
            throw AudioFileError(AudioFileError::Case::cannotWrite);
        while (true) {
            const int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                throw AudioFileError(AudioFileError::Case::cannotWrite);
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0)
                throw AudioFileError(AudioFileError::Case::cannotWrite);
        }
    }

    void encodeFrame(const float* samples, int count)
    {
        if (av_frame_make_writable(frame) < 0)
            throw AudioFileError(AudioFileError::Case::cannotWrite);
        frame->nb_samples = count;
        std::copy(samples, samples + count, reinterpret_cast<float*>(frame->data[0]));
        frame->pts = nextPts;
        nextPts += count;
        encode(frame);
    }
};

FfmpegAacEncoding::FfmpegAacEncoding(const std::filesystem::path& path, int sampleRate)
    : m_encoder(std::make_unique<Encoder>())
{
    const auto fail = [] { return AudioFileError(AudioFileError::Case::cannotCreate); };
    // Made here first, so the file is new and private before the muxer opens it.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw fail();
    ::close(descriptor);
    // The encoder's statistics at info level would go to standard error.
    av_log_set_level(AV_LOG_ERROR);
    auto& e = *m_encoder;
    try {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac || avformat_alloc_output_context2(&e.format, nullptr, "ipod", path.c_str()) < 0)
            throw fail();
        e.codec = avcodec_alloc_context3(aac);
        e.stream = avformat_new_stream(e.format, nullptr);
        e.frame = av_frame_alloc();
        e.packet = av_packet_alloc();
        if (!e.codec || !e.stream || !e.frame || !e.packet)
            throw fail();
        e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e.codec->sample_rate = sampleRate;
        e.codec->bit_rate = 48000;
        e.codec->time_base = AVRational{1, sampleRate};
        av_channel_layout_default(&e.codec->ch_layout, 1);
        if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
            e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(e.codec, aac, nullptr) < 0 || avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0)
            throw fail();
        e.stream->time_base = e.codec->time_base;
        e.frame->format = e.codec->sample_fmt;
        e.frame->sample_rate = sampleRate;
        e.frame->nb_samples = e.codec->frame_size;
        if (av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout) < 0 || av_frame_get_buffer(e.frame, 0) < 0)
            throw fail();
        if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(e.format, nullptr) < 0)
            throw fail();
        e.headerWritten = true;
    } catch (...) {
        m_encoder.reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

FfmpegAacEncoding::~FfmpegAacEncoding()
{
    try {
        close();
    } catch (const AudioFileError&) {
        // Nothing more can be done for a file whose end cannot be written.
    }
}

void FfmpegAacEncoding::write(std::span<const float> samples)
{
    auto& e = *m_encoder;
    if (e.closed)
        throw AudioFileError(AudioFileError::Case::cannotWrite);
    e.pending.insert(e.pending.end(), samples.begin(), samples.end());
    const auto frameSize = static_cast<std::size_t>(e.codec->frame_size);
    std::size_t done = 0;
    try {
        for (; e.pending.size() - done >= frameSize; done += frameSize)
            e.encodeFrame(e.pending.data() + done, static_cast<int>(frameSize));
    } catch (...) {
        e.pending.erase(e.pending.begin(), e.pending.begin() + static_cast<std::ptrdiff_t>(done));
        throw;
    }
    e.pending.erase(e.pending.begin(), e.pending.begin() + static_cast<std::ptrdiff_t>(done));
}

void FfmpegAacEncoding::close()
{
    auto& e = *m_encoder;
    if (e.closed)
        return;
    e.closed = true;
    if (!e.pending.empty())
        e.encodeFrame(e.pending.data(), static_cast<int>(e.pending.size()));
    e.pending.clear();
    e.encode(nullptr);
    if (av_write_trailer(e.format) < 0 || avio_closep(&e.format->pb) < 0)
        throw AudioFileError(AudioFileError::Case::cannotWrite);
}

} // namespace quillmere
