// Demuxes every packet, decodes both streams, and keeps the first picture converted back to RGB.
#include "video_reader.h"

#include <webp/demux.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testing_support {

namespace {

// One stream's decoder. A null context means that the file has no such stream, and the code below
// tests for that before each use. The destructor frees the context, also when an exception leaves
// readVideo.
struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }
};

void openDecoder(AVFormatContext* format, AVMediaType type, Decoder& decoder) {
    const AVCodec* codec = nullptr;
    decoder.stream = av_find_best_stream(format, type, -1, -1, &codec, 0);
    // A missing stream is not an error: the context stays null and the matching fields of the
    // result keep their defaults.
    if (decoder.stream < 0) return;
    decoder.context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder.context, format->streams[decoder.stream]->codecpar);
    // The decoder needs the packets' time base to adjust timestamps when it drops priming samples.
    decoder.context->pkt_timebase = format->streams[decoder.stream]->time_base;
    // Zero lets FFmpeg choose the number of threads. Frame threading delays output, which is one
    // reason for the final flush in readVideo.
    decoder.context->thread_count = 0;
    if (avcodec_open2(decoder.context, codec, nullptr) < 0) throw std::runtime_error("cannot open a decoder");
}

void keepPicture(const AVFrame* frame, hosts::Frame& out) {
    out.width = frame->width;
    out.height = frame->height;
    // One 32-bit value a pixel with no padding between rows, so the stride below is four times the
    // width: 640 pixels give 2560 bytes.
    out.pixels.assign(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height), 0);
    // Source and target have the same size, so only the pixel format changes. The flags ask for
    // accurate rounding and full chroma interpolation.
    SwsContext* toRgb = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_0RGB32,
                                       SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.pixels.data())};
    const int strides[1] = {frame->width * 4};
    sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(toRgb);
    // The format's top byte is unused and its content undefined; clearing it lets pixels be
    // compared as whole numbers.
    for (uint32_t& p : out.pixels) p &= 0xFFFFFF;
}

}  // namespace

VideoContents readVideo(const std::string& path, std::vector<ShownPicture>* pictures) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        throw std::runtime_error("cannot open " + path);
    // From here on an exception also closes the file. The decoders are declared later and so are
    // destroyed before it.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closer(&format, avformat_close_input);
    avformat_find_stream_info(format, nullptr);
    VideoContents v;
    v.streams = static_cast<int>(format->nb_streams);
    Decoder video, audio;
    openDecoder(format, AVMEDIA_TYPE_VIDEO, video);
    openDecoder(format, AVMEDIA_TYPE_AUDIO, audio);
    if (video.context) {
        const AVStream* s = format->streams[video.stream];
        v.width = s->codecpar->width;
        v.height = s->codecpar->height;
        v.frameRateNum = s->avg_frame_rate.num;
        v.frameRateDen = s->avg_frame_rate.den;
    }
    if (audio.context) {
        v.audioRate = audio.context->sample_rate;
        v.audioChannels = audio.context->ch_layout.nb_channels;
    }

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t firstPts = AV_NOPTS_VALUE, endPts = 0;
    bool soundDecoded = false;
    // Takes every frame the decoder has ready and stops when it wants another packet or is
    // finished. One packet may yield no frame or several.
    auto drain = [&](Decoder& d) {
        while (avcodec_receive_frame(d.context, frame) == 0) {
            const double timeBase = av_q2d(format->streams[d.stream]->time_base);
            if (&d == &video) {
                const int64_t pts = frame->best_effort_timestamp;
                if (v.pictures == 0) {
                    keepPicture(frame, v.firstPicture);
                    v.firstPictureSeconds = static_cast<double>(pts) * timeBase;
                }
                // The index is stored before the count goes up, so the first picture is 0.
                if (frame->key_frame) v.keyframePictures.push_back(v.pictures);
                ++v.pictures;
                // Minimum and maximum are kept so that the total length does not rest on the order
                // in which timestamps arrive.
                if (firstPts == AV_NOPTS_VALUE || pts < firstPts) firstPts = pts;
                endPts = std::max(endPts, pts + frame->pkt_duration);
                if (pictures) {
                    // The previous picture's end moves to this one's start. With starts at 0 and
                    // 0.04 s the first lasts until 0.04, whatever its own duration; the last
                    // picture keeps its own.
                    if (!pictures->empty()) pictures->back().to = static_cast<double>(pts) * timeBase;
                    pictures->push_back({{},
                                         static_cast<double>(pts) * timeBase,
                                         static_cast<double>(pts + frame->pkt_duration) * timeBase});
                    keepPicture(frame, pictures->back().picture);
                }
            } else {
                if (!soundDecoded) v.firstSoundSeconds = static_cast<double>(frame->best_effort_timestamp) * timeBase;
                soundDecoded = true;
                // nb_samples counts per channel, so stereo does not double the total.
                v.audioSamples += frame->nb_samples;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        for (Decoder* d : {&video, &audio}) {
            if (d->context && packet->stream_index == d->stream) {
                // Draining after each packet keeps room in the decoder for the next one.
                avcodec_send_packet(d->context, packet);
                drain(*d);
            }
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and it then releases the frames it
    // held back for reordering or threading. Without this the last pictures would be missing from
    // the counts.
    for (Decoder* d : {&video, &audio}) {
        if (!d->context) continue;
        avcodec_send_packet(d->context, nullptr);
        drain(*d);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (video.context)
        v.videoSeconds = static_cast<double>(endPts - firstPts) * av_q2d(format->streams[video.stream]->time_base);
    if (audio.context) {
        // MP4 states the sound's true length in the track's duration (its edit list), while the decoder
        // hands out the whole of the last AAC frame; Matroska marks the priming and the padding on the
        // packets themselves, and the decoder drops them.
        const AVStream* s = format->streams[audio.stream];
        // A stated duration replaces the decoded count: 2000 units of 1/1000 s at 48000 Hz become
        // 96000 samples. Without one the count stands.
        if (s->duration != AV_NOPTS_VALUE)
            v.audioSamples = av_rescale_q(s->duration, s->time_base, AVRational{1, v.audioRate});
        v.audioSeconds = static_cast<double>(v.audioSamples) / v.audioRate;
    }
    return v;
}

std::vector<ShownPicture> readAnimatedWebp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // WebPData only points into this string, so it must outlive the decoder.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;  // a little-endian 0xAARRGGBB a pixel
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                         WebPAnimDecoderDelete);
    if (!decoder) throw std::runtime_error("cannot open " + path);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder.get(), &info);
    std::vector<ShownPicture> shown;
    // libwebp reports when a frame ends, so each start is the previous end: durations of 100 and
    // 50 ms give 0 to 0.1 s and 0.1 to 0.15 s.
    int endMs = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        uint8_t* canvas = nullptr;
        const int startMs = endMs;
        if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &endMs)) throw std::runtime_error("cannot decode " + path);
        ShownPicture p{{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}},
                       startMs / 1000.0,
                       endMs / 1000.0};
        const auto* pixels = reinterpret_cast<const uint32_t*>(canvas);
        // The canvas belongs to the decoder, which reuses it for the next frame, so the pixels are
        // copied out before the loop goes on.
        p.picture.pixels.assign(pixels, pixels + info.canvas_width * info.canvas_height);
        // Drops the alpha byte to match the pixels that readVideo returns.
        for (uint32_t& pixel : p.picture.pixels) pixel &= 0xFFFFFF;
        shown.push_back(std::move(p));
    }
    return shown;
}

}  // namespace testing_support
