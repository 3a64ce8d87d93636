// The sound of a video on its way to the encoder: converted by FFmpeg's resampler from the output's
// samples to the encoder's format and rate, queued, and handed on in frames of the encoder's size, with
// exactly as many samples in the end as came in (counted at the encoder's rate).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/audio_backend.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct SwrContext;

namespace hosts {

class SoundFrames {
public:
    using Encode = std::function<void(AVFrame* frame)>;

    // For the encoder, opened; failures are told as VideoError naming the file.
    SoundFrames(const std::string& path, const AudioFormat& input, const AVCodecContext& encoder);
    ~SoundFrames();
    SoundFrames(const SoundFrames&) = delete;
    SoundFrames& operator=(const SoundFrames&) = delete;

    // Frames in the input's format; every whole encoder frame that is ready goes to `encode`.
    void add(const uint8_t* bytes, size_t frames, const Encode& encode);
    // What the resampler still holds, the count cut or padded to the input's, and the last frame short.
    void finish(const Encode& encode);

private:
    void convert(const uint8_t** bytes, int frames);
    void hand(bool last, const Encode& encode);

    std::string path_;
    const AVCodecContext& encoder_;
    uint32_t inputRate_;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<uint8_t*> converted_;  // one buffer per plane of the encoder's sample format
    int convertedRoom_ = 0;
    int64_t samplesIn_ = 0;
    int64_t samplesOut_ = 0;
};

}  // namespace hosts
