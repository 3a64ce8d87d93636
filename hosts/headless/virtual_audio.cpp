// Frames are pulled in blocks of at most MaxBlockFrames; the same count of frames is due whatever the
// block size, so a recording depends on the virtual clock alone.
#include "hosts/headless/virtual_audio.h"

#include <algorithm>

#include "hosts/headless/headless_host.h"

namespace hosts {

namespace {
constexpr uint64_t MaxBlockFrames = 4096;
constexpr uint64_t NsPerSecond = 1'000'000'000ull;
}  // namespace

uint64_t VirtualAudio::framesDue(uint64_t elapsedNs, uint32_t rate) {
    return elapsedNs / NsPerSecond * rate + elapsedNs % NsPerSecond * rate / NsPerSecond;
}

void VirtualAudio::attach(HeadlessHost& host, const std::string& wavPath, bool outputAvailable) {
    host_ = &host;
    wavPath_ = wavPath;
    available_ = outputAvailable;
    const uint64_t generation = ++generation_;
    // A host keeps its observers for life: an observer of an earlier attachment stays silent.
    host.addFrameObserver([this, generation](uint64_t frame) {
        if (generation == generation_) refresh(frame);
    });
}

bool VirtualAudio::open(const AudioFormat& format, AudioSource source) {
    if (!available()) return false;
    if (!wavPath_.empty() && !wav_.open(wavPath_, format)) return false;
    format_ = format;
    source_ = std::move(source);
    openNs_ = host_->nowMicroseconds() * 1000;
    delivered_ = 0;
    open_ = true;
    if (listener_) listener_->audioOpened(format_, openNs_);
    return true;
}

bool VirtualAudio::close() {
    open_ = false;
    source_ = nullptr;
    buffer_.clear();
    buffer_.shrink_to_fit();
    return wav_.close();
}

void VirtualAudio::refresh(uint64_t frame) {
    if (!open_ || locks_ > 0) return;  // frames held back now are delivered at the next refresh
    const uint64_t nowNs = HeadlessHost::frameStartNs(frame);
    if (nowNs <= openNs_) return;
    const uint64_t due = framesDue(nowNs - openNs_, format_.rate);
    const size_t frameBytes = static_cast<size_t>(format_.frameBytes());
    while (delivered_ < due) {
        const uint64_t frames = std::min(due - delivered_, MaxBlockFrames);
        buffer_.resize(frames * frameBytes);
        source_(buffer_.data(), static_cast<int>(buffer_.size()));
        wav_.append(buffer_.data(), buffer_.size());
        if (listener_) listener_->audioPlayed(buffer_.data(), frames);
        delivered_ += frames;
    }
}

VirtualAudio& virtualAudioBackend() {
    static VirtualAudio backend;
    return backend;
}

void useVirtualAudio(HeadlessHost& host, const std::string& wavPath, bool outputAvailable, AudioListener* listener) {
    useAudioBackend(nullptr);
    VirtualAudio& virtualOutput = virtualAudioBackend();
    virtualOutput.attach(host, wavPath, outputAvailable);
    virtualOutput.setListener(listener);
    useAudioBackend(&virtualOutput);
}

}  // namespace hosts
