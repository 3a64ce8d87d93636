// libxmp behind the module player.
#include "hosts/xmp/module_player.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>

namespace hosts {

namespace {

constexpr uint64_t PhaseOne = uint64_t{1} << 32;
constexpr size_t SourceBlockFrames = 1024;

xmp_context contextOf(void* context) { return static_cast<xmp_context>(context); }

class XmpMusic final : public MusicBackend {
public:
    std::unique_ptr<Module> newModule() override {
        auto module = std::make_unique<ModulePlayer>();
        if (!module->ready()) return nullptr;
        return module;
    }
    std::unique_ptr<Mixer> newMixer(const AudioFormat& format) override {
        return std::make_unique<ModuleMixer>(format);
    }
};

}  // namespace

MusicBackend& xmpMusic() {
    static XmpMusic music;
    return music;
}

ModulePlayer::ModulePlayer() : context_(xmp_create_context()) {}

ModulePlayer::~ModulePlayer() {
    if (!context_) return;
    if (started_) xmp_end_player(contextOf(context_));
    if (loaded_) xmp_release_module(contextOf(context_));
    xmp_free_context(contextOf(context_));
}

bool ModulePlayer::load(std::span<const uint8_t> bytes) {
    if (!context_ || loaded_ || bytes.empty()) return false;
    loaded_ = xmp_load_module_from_memory(contextOf(context_), bytes.data(), static_cast<long>(bytes.size())) == 0;
    return loaded_;
}

ModuleMixer::ModuleMixer(const AudioFormat& format)
    : format_(format),
      renderRate_(std::clamp<uint32_t>(format.rate, XMP_MIN_SRATE, XMP_MAX_SRATE)),
      step_(renderRate_ * PhaseOne / std::max<uint32_t>(format.rate, 1)) {}

ModuleMixer::~ModuleMixer() { stop(); }

bool ModuleMixer::start(ModulePlayer& module) {
    stop();
    if (!module.loaded_) return false;
    xmp_context context = contextOf(module.context_);
    if (module.started_) xmp_end_player(context);
    module.started_ =
        xmp_start_player(context, static_cast<int>(renderRate_), format_.channels == 1 ? XMP_FORMAT_MONO : 0) == 0;
    if (!module.started_) return false;
    playing_ = &module;
    source_.clear();
    sourceAt_ = 0;
    phase_ = PhaseOne;  // the first output frame takes two fresh source frames
    std::fill(std::begin(previous_), std::end(previous_), int16_t{0});
    std::fill(std::begin(next_), std::end(next_), int16_t{0});
    return true;
}

void ModuleMixer::stop() { playing_ = nullptr; }

void ModuleMixer::fill(uint8_t* stream, int bytes) {
    const size_t frames = static_cast<size_t>(bytes) / static_cast<size_t>(format_.frameBytes());
    if (!playing_ || frames == 0) {
        std::memset(stream, format_.bits == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
        return;
    }
    const size_t samples = frames * static_cast<size_t>(format_.channels);
    mix_.resize(samples);
    if (renderRate_ == format_.rate)
        renderFrames(mix_.data(), frames);
    else
        resampleFrames(mix_.data(), frames);
    if (format_.bits == 8)
        for (size_t i = 0; i < samples; ++i) stream[i] = static_cast<uint8_t>((mix_[i] >> 8) + 128);
    else
        std::memcpy(stream, mix_.data(), samples * sizeof(int16_t));
}

void ModuleMixer::renderFrames(int16_t* out, size_t frames) {
    const int bytes = static_cast<int>(frames * static_cast<size_t>(format_.channels) * sizeof(int16_t));
    if (xmp_play_buffer(contextOf(playing_->context_), out, bytes, 0) != 0)
        std::memset(out, 0, static_cast<size_t>(bytes));
}

const int16_t* ModuleMixer::nextSourceFrame() {
    const size_t channels = static_cast<size_t>(format_.channels);
    if (sourceAt_ >= source_.size()) {
        source_.resize(SourceBlockFrames * channels);
        renderFrames(source_.data(), SourceBlockFrames);
        sourceAt_ = 0;
    }
    const int16_t* frame = &source_[sourceAt_];
    sourceAt_ += channels;
    return frame;
}

void ModuleMixer::resampleFrames(int16_t* out, size_t frames) {
    const int channels = format_.channels;
    for (size_t f = 0; f < frames; ++f) {
        while (phase_ >= PhaseOne) {
            const int16_t* frame = nextSourceFrame();
            for (int c = 0; c < channels; ++c) {
                previous_[c] = next_[c];
                next_[c] = frame[c];
            }
            phase_ -= PhaseOne;
        }
        for (int c = 0; c < channels; ++c) {
            const int64_t a = previous_[c];
            const int64_t b = next_[c];
            out[f * channels + c] =
                static_cast<int16_t>(a + (b - a) * static_cast<int64_t>(phase_) / static_cast<int64_t>(PhaseOne));
        }
        phase_ += step_;
    }
}

}  // namespace hosts
