// The muxer, one encoder per stream and the colour conversion of the pictures (the sound's way to its
// encoder is SoundFrames'). Timestamps count frames and samples from 0, so picture and sound stay locked
// to each other.
#include "hosts/media/video_file.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "hosts/media/indexed_picture.h"
#include "hosts/media/sound_frames.h"
#include "hosts/media/temporary_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace hosts {

namespace {

// How the last picture's time is given when pictures stand for as long as they do: the GIF muxer takes
// it as an option; libwebp gives it the others' average, so it is set in the finished animation's last
// frame.
enum class LastDuration { None, MuxerOption, AnimationFrame };

struct Container {
    const char* extension;
    const char* muxer;
    const char* muxerOptions = "";
    const char* videoCodec;
    AVPixelFormat pixels;
    const char* videoOptions = "";
    const char* audioCodec = nullptr;  // none: pictures only
    const char* audioOptions = "";
    VideoKind kind;
    int keyframeSeconds = 0;  // 0: as often as the encoder chooses by itself
    // The container marks the sound's priming itself (Matroska's codec delay), so its packets start at 0
    // rather than before it; otherwise the muxer would shift every stream, the pictures behind the sound.
    bool primingMarked = false;
    // A picture only where the screen changed is timed in ticks of the container's own, and stands for at
    // least the shortest time players keep (GIF players show shorter pictures for a tenth of a second).
    int ticksPerSecond = 0;
    int shortestTicks = 0;
    LastDuration lastDuration = LastDuration::None;
};

// Settings for screens of sharp text and still backgrounds. H.264 takes x264's fastest preset, which keeps
// a minute of reading to a few seconds on one core; its low crf keeps the text sharp all the same. GIF
// and WebP hold a picture only where the screen changed, for as long as it stood.
constexpr Container Containers[] = {
    {.extension = ".mp4",
     .muxer = "mp4",
     .muxerOptions = "movflags=+faststart",
     .videoCodec = "libx264",
     .pixels = AV_PIX_FMT_YUV420P,
     .videoOptions = "preset=ultrafast:crf=18",
     .audioCodec = "aac",
     .audioOptions = "aac_coder=fast",
     .kind = {.sound = true, .lossy = true, .h264 = true}},
    {.extension = ".webm",
     .muxer = "webm",
     .videoCodec = "libvpx-vp9",
     .pixels = AV_PIX_FMT_YUV420P,
     .videoOptions = "deadline=realtime:cpu-used=8:crf=28:b=0:row-mt=1",
     .audioCodec = "libopus",
     .kind = {.sound = true, .lossy = true},
     .keyframeSeconds = 2,
     .primingMarked = true},
    {.extension = ".mkv",
     .muxer = "matroska",
     .videoCodec = "ffv1",
     .pixels = AV_PIX_FMT_0RGB32,
     .videoOptions = "level=3:slicecrc=1",
     .audioCodec = "flac",
     .kind = {.sound = true},
     .keyframeSeconds = 2,
     .primingMarked = true},
    {.extension = ".gif",
     .muxer = "gif",
     .videoCodec = "gif",
     .pixels = AV_PIX_FMT_PAL8,
     .kind = {.stillsMerged = true},
     .ticksPerSecond = 100,
     .shortestTicks = 2,
     .lastDuration = LastDuration::MuxerOption},
    {.extension = ".webp",
     .muxer = "webp",
     .videoCodec = "libwebp_anim",
     .pixels = AV_PIX_FMT_RGB32,
     .videoOptions = "lossless=1",
     .kind = {.stillsMerged = true},
     .ticksPerSecond = 1000,
     .shortestTicks = 1,
     .lastDuration = LastDuration::AnimationFrame},
};

const Container& containerFor(const std::string& path) {
    for (const Container& c : Containers) {
        const size_t length = std::strlen(c.extension);
        if (path.size() > length && strcasecmp(path.c_str() + path.size() - length, c.extension) == 0) return c;
    }
    throw VideoError(path + ": unknown kind of video; the name must end in .mp4, .webm, .mkv, .gif or .webp");
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

const AVCodec& encoderNamed(const std::string& path, const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw VideoError(path + ": this FFmpeg has no " + name + " encoder");
    return *codec;
}

AVDictionary* options(const char* text) {
    AVDictionary* dictionary = nullptr;
    av_dict_parse_string(&dictionary, text, "=", ":", 0);
    return dictionary;
}

// The WebP container's chunks: a four-letter name, a 32-bit little-endian size, the payload padded to an
// even length; an animation frame ("ANMF") holds its duration in milliseconds at bytes 12 to 14 of its
// payload. The RIFF header is skipped first.
void setLastFrameDuration(uint8_t* riff, size_t size, int64_t milliseconds) {
    uint8_t* last = nullptr;
    for (size_t at = 12; at + 8 <= size;) {
        const size_t length = riff[at + 4] | riff[at + 5] << 8 | riff[at + 6] << 16 | size_t{riff[at + 7]} << 24;
        if (std::memcmp(riff + at, "ANMF", 4) == 0 && at + 8 + 15 <= size) last = riff + at + 8;
        at += 8 + length + (length & 1);
    }
    if (!last) return;
    for (int i = 0; i < 3; ++i) last[12 + i] = static_cast<uint8_t>(milliseconds >> (8 * i));
}

bool takesRate(const AVCodec& codec, int rate) {
    if (!codec.supported_samplerates) return true;
    for (const int* r = codec.supported_samplerates; *r; ++r)
        if (*r == rate) return true;
    return false;
}

}  // namespace

struct VideoFile::Encoding {
    std::string path;
    std::string temporaryPath;
    const Container* container = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* colours = nullptr;
    AVFrame* picture = nullptr;
    std::unique_ptr<SoundFrames> sound;
    AVPacket* packet = nullptr;
    std::vector<AVPacket*> heldBack;  // video packets encoded before the header could be written
    size_t heldBackBytes = 0;
    size_t heldBackLimit = 0;
    int framesPerSecond = 0;
    int64_t pictures = 0;  // frames of time so far
    int64_t lastPts = 0;   // of the last picture sent
    int64_t lastDuration = 0;
    bool headerWritten = false;
    bool finished = false;

    ~Encoding();
    [[noreturn]] void failWriting(int code) const { throw VideoError("cannot write " + path + ": " + errorText(code)); }
    void openVideo(int width, int height);
    // Where a picture starting at that frame goes, in the encoder's time base.
    int64_t ptsAt(int64_t frame) const;
    void openAudio(const AudioFormat& format);
    void writeHeader();
    void send(AVCodecContext* encoder, AVFrame* frame);
    void write(AVPacket* encoded, AVCodecContext* encoder);
};

VideoFile::Encoding::~Encoding() {
    for (AVPacket*& held : heldBack) av_packet_free(&held);
    av_packet_free(&packet);
    av_frame_free(&picture);
    sound.reset();
    sws_freeContext(colours);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    if (format) {
        avio_closep(&format->pb);
        avformat_free_context(format);
    }
    if (!finished && !temporaryPath.empty()) std::remove(temporaryPath.c_str());
}

int64_t VideoFile::Encoding::ptsAt(int64_t frame) const {
    if (!container->ticksPerSecond) return frame;
    const int64_t ticks = av_rescale_q(frame, AVRational{1, framesPerSecond}, video->time_base);
    return frame == 0 ? 0 : std::max(ticks, lastPts + container->shortestTicks);
}

void VideoFile::Encoding::openVideo(int width, int height) {
    const AVCodec& codec = encoderNamed(path, container->videoCodec);
    video = avcodec_alloc_context3(&codec);
    packet = av_packet_alloc();
    picture = av_frame_alloc();
    if (!video || !packet || !picture) throw std::bad_alloc();
    video->width = width;
    video->height = height;
    video->time_base = AVRational{1, container->ticksPerSecond ? container->ticksPerSecond : framesPerSecond};
    video->framerate = AVRational{framesPerSecond, 1};
    video->pix_fmt = container->pixels;
    if (container->keyframeSeconds > 0) video->gop_size = container->keyframeSeconds * framesPerSecond;
    video->thread_count = 0;  // as many as there are cores
    if (container->pixels == AV_PIX_FMT_YUV420P) {
        video->colorspace = AVCOL_SPC_SMPTE170M;
        video->color_primaries = AVCOL_PRI_SMPTE170M;
        video->color_trc = AVCOL_TRC_SMPTE170M;
        video->color_range = AVCOL_RANGE_MPEG;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = options(container->videoOptions);
    const int opened = avcodec_open2(video, &codec, &settings);
    av_dict_free(&settings);
    if (opened < 0)
        throw VideoError(path + ": the " + codec.name + " encoder refused " + std::to_string(width) + " x " +
                         std::to_string(height) + ": " + errorText(opened));
    videoStream = avformat_new_stream(format, nullptr);
    if (!videoStream || avcodec_parameters_from_context(videoStream->codecpar, video) < 0) throw std::bad_alloc();
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;

    picture->format = video->pix_fmt;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture, 0) < 0) throw std::bad_alloc();
    if (container->pixels == AV_PIX_FMT_YUV420P) {
        colours = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height, container->pixels, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
        if (!colours) throw std::bad_alloc();
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(colours, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    }
}

void VideoFile::Encoding::writeHeader() {
    const int opened = avio_open(&format->pb, format->url, AVIO_FLAG_WRITE);
    if (opened < 0) failWriting(opened);
    AVDictionary* settings = options(container->muxerOptions);
    const int written = avformat_write_header(format, &settings);
    av_dict_free(&settings);
    if (written < 0) failWriting(written);
    headerWritten = true;
    for (AVPacket*& held : heldBack) {
        write(held, video);
        av_packet_free(&held);
    }
    heldBack.clear();
}

void VideoFile::Encoding::send(AVCodecContext* encoder, AVFrame* frame) {
    const int sent = avcodec_send_frame(encoder, frame);
    if (sent < 0) throw VideoError(path + ": the " + encoder->codec->name + " encoder failed: " + errorText(sent));
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        if (received < 0)
            throw VideoError(path + ": the " + encoder->codec->name + " encoder failed: " + errorText(received));
        if (headerWritten) {
            write(packet, encoder);
        } else {
            heldBack.push_back(av_packet_clone(packet));
            if (!heldBack.back()) throw std::bad_alloc();
            heldBackBytes += static_cast<size_t>(packet->size);
            av_packet_unref(packet);
            if (heldBackBytes > heldBackLimit) {  // no longer wait for the sound's own format
                openAudio(AudioFormat{});
                writeHeader();
            }
        }
    }
}

void VideoFile::Encoding::write(AVPacket* encoded, AVCodecContext* encoder) {
    AVStream* stream = encoder == video ? videoStream : audioStream;
    encoded->stream_index = stream->index;
    if (encoder == video && container->lastDuration == LastDuration::AnimationFrame)
        setLastFrameDuration(encoded->data, static_cast<size_t>(encoded->size), lastDuration);
    if (encoder == audio && container->primingMarked) {
        encoded->pts += encoder->initial_padding;
        encoded->dts += encoder->initial_padding;
    }
    av_packet_rescale_ts(encoded, encoder->time_base, stream->time_base);
    const int written = av_interleaved_write_frame(format, encoded);
    if (written < 0) failWriting(written);
}

VideoFile::VideoFile(const std::string& path, int width, int height, int framesPerSecond, size_t heldBackBytes)
    : encoding_(std::make_unique<Encoding>()) {
    av_log_set_level(AV_LOG_ERROR);  // the libraries' chatter stays out of the runner's output
    Encoding& e = *encoding_;
    e.path = path;
    e.heldBackLimit = heldBackBytes;
    e.container = &containerFor(path);
    if (e.container->audioCodec) encoderNamed(path, e.container->audioCodec);
    std::error_code unknown;
    if (std::filesystem::is_directory(path, unknown))  // told now, not after the run
        throw VideoError("cannot write " + path + ": " + std::strerror(EISDIR));

    e.temporaryPath = createTemporaryBeside(path);
    if (e.temporaryPath.empty()) throw VideoError("cannot write " + path + ": " + std::strerror(errno));

    const std::string url = "file:" + e.temporaryPath;  // read back when the mp4 index is moved to the front
    if (avformat_alloc_output_context2(&e.format, nullptr, e.container->muxer, url.c_str()) < 0)
        throw VideoError(path + ": this FFmpeg has no " + e.container->muxer + " muxer");
    e.framesPerSecond = framesPerSecond;
    e.openVideo(width, height);
    if (!e.container->audioCodec) e.writeHeader();
}

VideoKind videoKind(const std::string& path) { return containerFor(path).kind; }

VideoFile::~VideoFile() = default;

void VideoFile::Encoding::openAudio(const AudioFormat& soundFormat) {
    if (!container->audioCodec) return;
    const AVCodec& codec = encoderNamed(path, container->audioCodec);
    audio = avcodec_alloc_context3(&codec);
    if (!audio) throw std::bad_alloc();
    audio->sample_rate =
        takesRate(codec, static_cast<int>(soundFormat.rate)) ? static_cast<int>(soundFormat.rate) : 48000;
    audio->sample_fmt = codec.sample_fmts ? codec.sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&audio->ch_layout, soundFormat.channels);
    audio->time_base = AVRational{1, audio->sample_rate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = options(container->audioOptions);
    const int opened = avcodec_open2(audio, &codec, &settings);
    av_dict_free(&settings);
    if (opened < 0) throw VideoError(path + ": the " + codec.name + " encoder refused the sound: " + errorText(opened));
    audioStream = avformat_new_stream(format, nullptr);
    if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, audio) < 0) throw std::bad_alloc();
    audioStream->time_base = audio->time_base;
}

bool VideoFile::hasAudioFormat() const { return encoding_->sound || !encoding_->container->audioCodec; }

void VideoFile::setAudioFormat(const AudioFormat& format) {
    Encoding& e = *encoding_;
    if (!e.container->audioCodec) return;
    if (!e.audio) {
        e.openAudio(format);
        e.writeHeader();
    }
    e.sound = std::make_unique<SoundFrames>(e.path, format, *e.audio);
}

void VideoFile::addPicture(const Frame& frame) {
    Encoding& e = *encoding_;
    if (av_frame_make_writable(e.picture) < 0) throw std::bad_alloc();
    e.lastPts = e.picture->pts = e.ptsAt(e.pictures);
    ++e.pictures;
    const uint8_t* rows = reinterpret_cast<const uint8_t*>(frame.pixels.data());
    const int stride = frame.width * 4;
    if (e.colours) {
        sws_scale(e.colours, &rows, &stride, 0, frame.height, e.picture->data, e.picture->linesize);
    } else if (e.video->pix_fmt == AV_PIX_FMT_PAL8) {
        if (!toIndexed(frame, e.picture->data[0], e.picture->linesize[0],
                       reinterpret_cast<uint32_t*>(e.picture->data[1])))
            throw VideoError(e.path + ": a picture of more than 256 colours, which GIF cannot hold");
    } else if (e.video->pix_fmt == AV_PIX_FMT_RGB32) {  // opaque
        for (int y = 0; y < frame.height; ++y) {
            auto* to = reinterpret_cast<uint32_t*>(e.picture->data[0] + y * e.picture->linesize[0]);
            const uint32_t* from = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
            for (int x = 0; x < frame.width; ++x) to[x] = from[x] | 0xFF000000u;
        }
    } else {
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(e.picture->data[0] + y * e.picture->linesize[0], rows + y * stride,
                        static_cast<size_t>(stride));
    }
    e.send(e.video, e.picture);
}

void VideoFile::repeatPicture() {
    Encoding& e = *encoding_;
    if (e.container->kind.stillsMerged) {  // the last picture lasts a frame longer
        ++e.pictures;
        return;
    }
    if (av_frame_make_writable(e.picture) < 0) throw std::bad_alloc();  // keeps the picture it holds
    e.picture->pts = e.pictures++;
    e.send(e.video, e.picture);
}

void VideoFile::addAudio(const uint8_t* bytes, size_t frames) {
    Encoding& e = *encoding_;
    if (!e.sound) return;
    e.sound->add(bytes, frames, [&e](AVFrame* frame) { e.send(e.audio, frame); });
}

void VideoFile::finish() {
    Encoding& e = *encoding_;
    if (!e.headerWritten) e.writeHeader();
    if (e.sound) e.sound->finish([&e](AVFrame* frame) { e.send(e.audio, frame); });
    if (e.audio) e.send(e.audio, nullptr);
    e.lastDuration = e.ptsAt(e.pictures) - e.lastPts;  // how long the last picture stands
    if (e.container->lastDuration == LastDuration::MuxerOption)
        av_opt_set_int(e.format->priv_data, "final_delay", e.lastDuration, 0);
    e.send(e.video, nullptr);
    const int ended = av_write_trailer(e.format);
    if (ended < 0) e.failWriting(ended);
    const int closed = avio_closep(&e.format->pb);
    if (closed < 0) e.failWriting(closed);
    if (std::rename(e.temporaryPath.c_str(), e.path.c_str()) != 0)
        throw VideoError("cannot write " + e.path + ": " + std::strerror(errno));
    e.finished = true;
}

}  // namespace hosts
