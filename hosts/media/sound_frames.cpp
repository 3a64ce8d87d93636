// The resampler keeps a few samples back until it is flushed, so the exact count is only made at the end.
#include "hosts/media/sound_frames.h"

#include <algorithm>
#include <new>

#include "hosts/media/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace hosts {

namespace {
// Frames handed to an encoder that takes any count at once.
constexpr int AnySizeFrame = 4096;
}  // namespace

// The encoder is kept by reference, so it must outlive this object. A throwing constructor never
// reaches the destructor, which is why each failure below frees by hand what was made so far.
SoundFrames::SoundFrames(const std::string& path, const AudioFormat& input, const AVCodecContext& encoder)
    : path_(path), encoder_(encoder), inputRate_(input.rate) {
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, input.channels);
    av_channel_layout_default(&outLayout, encoder.ch_layout.nb_channels);
    // 8-bit input is unsigned; any other depth is read as signed 16-bit, channels interleaved.
    const AVSampleFormat inSamples = input.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    if (swr_alloc_set_opts2(&resampler_, &outLayout, encoder.sample_fmt, encoder.sample_rate, &inLayout, inSamples,
                            static_cast<int>(input.rate), 0, nullptr) < 0 ||
        swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        throw VideoError(path + ": the sound cannot be converted for the " + encoder.codec->name + " encoder");
    }
    // The size is only a start: the queue grows when more is written.
    queue_ = av_audio_fifo_alloc(encoder.sample_fmt, encoder.ch_layout.nb_channels, AnySizeFrame);
    frame_ = av_frame_alloc();
    if (!queue_ || !frame_) {
        av_frame_free(&frame_);
        if (queue_) av_audio_fifo_free(queue_);
        swr_free(&resampler_);
        throw std::bad_alloc();
    }
}

SoundFrames::~SoundFrames() {
    av_frame_free(&frame_);
    // The planes share one allocation that starts at the first pointer, so freeing that one frees
    // them all.
    if (!converted_.empty()) av_freep(&converted_[0]);
    if (queue_) av_audio_fifo_free(queue_);
    swr_free(&resampler_);
}

void SoundFrames::convert(const uint8_t** bytes, int frames) {
    // An upper bound that counts what the resampler still holds, so the conversion below has room
    // for everything.
    const int room = swr_get_out_samples(resampler_, frames);
    if (room <= 0) return;
    // The buffer is kept between calls and replaced only when a larger one is needed.
    if (room > convertedRoom_) {
        if (!converted_.empty()) av_freep(&converted_[0]);
        converted_.assign(static_cast<size_t>(encoder_.ch_layout.nb_channels), nullptr);
        if (av_samples_alloc(converted_.data(), nullptr, encoder_.ch_layout.nb_channels, room, encoder_.sample_fmt, 0) <
            0)
            throw std::bad_alloc();
        convertedRoom_ = room;
    }
    // Null `bytes` with 0 frames, as finish passes them, makes the resampler give up what it held
    // back.
    const int got = swr_convert(resampler_, converted_.data(), room, bytes, frames);
    if (got < 0) throw VideoError(path_ + ": the sound could not be converted");
    if (av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted_.data()), got) < got) throw std::bad_alloc();
}

void SoundFrames::hand(bool last, const Encode& encode) {
    // Encoders that take any count report a frame size of 0.
    const int frameSize = encoder_.frame_size > 0 ? encoder_.frame_size : AnySizeFrame;
    // Worked out from the running total, so rounding does not add up over calls: 1000 samples at
    // 44100 Hz are 1088 at 48000.
    const int64_t wanted = av_rescale_rnd(samplesIn_, encoder_.sample_rate, inputRate_, AV_ROUND_NEAR_INF);
    for (;;) {
        const int queued = av_audio_fifo_size(queue_);
        int count = frameSize;
        if (last) {
            // With frames of 1024, 2500 wanted and 2048 handed on, the last frame has 452; the
            // next round finds 0 left and stops. Samples queued beyond the wanted count are left
            // out.
            count = static_cast<int>(std::min<int64_t>(frameSize, wanted - samplesOut_));
            if (count <= 0) return;
        } else if (queued < frameSize) {
            return;
        }
        // Set anew each round, because the unref at the end clears them and the buffer is sized
        // from them.
        frame_->nb_samples = count;
        frame_->format = encoder_.sample_fmt;
        frame_->sample_rate = encoder_.sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &encoder_.ch_layout);
        if (av_frame_get_buffer(frame_, 0) < 0) throw std::bad_alloc();
        // A failed read counts as 0 samples, and silence then fills whatever is short.
        const int read =
            std::max(av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), std::min(count, queued)), 0);
        if (read < count)
            av_samples_set_silence(frame_->data, read, count - read, encoder_.ch_layout.nb_channels,
                                   encoder_.sample_fmt);
        frame_->pts = samplesOut_;
        samplesOut_ += count;
        encode(frame_);
        // The frame is lent only for the call; an encoder that needs the samples longer must hold
        // its own reference.
        av_frame_unref(frame_);
    }
}

void SoundFrames::add(const uint8_t* bytes, size_t frames, const Encode& encode) {
    samplesIn_ += static_cast<int64_t>(frames);
    convert(&bytes, static_cast<int>(frames));
    hand(false, encode);
}

// Comes after the last add: the resampler is emptied into the queue first, so that its tail is
// there when the final count is made up.
void SoundFrames::finish(const Encode& encode) {
    convert(nullptr, 0);
    hand(true, encode);
}

}  // namespace hosts
