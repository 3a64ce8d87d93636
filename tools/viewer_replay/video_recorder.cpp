// Sound is placed by counting samples from the span's start: the output's samples are due by virtual time
// exactly as the virtual output pulls them, so the same counting puts each one under its picture.
#include "video_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "hosts/headless/headless_host.h"
#include "hosts/media/screen_area.h"
#include "silence.h"

namespace replay {

namespace {

uint64_t framesDue(uint64_t ns, const platform::AudioFormat& format) {
    return platform::VirtualAudio::framesDue(ns, format.rate);
}

}  // namespace

VideoRecorder::VideoRecorder(const std::string& path, int scale, uint64_t firstFrame, std::optional<uint64_t> lastFrame,
                             uint64_t totalNs)
    : file_(std::make_unique<platform::VideoFile>(path, platform::ScreenWidth * scale, platform::ScreenHeight * scale,
                                                  platform::RefreshHz)),
      path_(path),
      scale_(scale),
      firstFrame_(firstFrame),
      lastFrame_(lastFrame),
      totalNs_(totalNs),
      progress_(::isatty(STDERR_FILENO) == 1),
      startedAt_(std::chrono::steady_clock::now()) {}

template <typename Step>
void VideoRecorder::guarded(Step step) {
    if (!file_) return;
    try {
        step();
    } catch (const platform::VideoError& error) {
        failure_ = error.what();
        file_.reset();
    } catch (const std::bad_alloc&) {
        failure_ = "cannot write " + path_ + ": out of memory";
        file_.reset();
    }
}

uint64_t VideoRecorder::spanStartNs() const { return platform::HeadlessHost::frameStartNs(firstFrame_); }

uint64_t VideoRecorder::samplesUpTo(uint64_t ns) const {
    return ns <= spanStartNs() ? 0 : framesDue(ns - spanStartNs(), audio_);
}

uint64_t VideoRecorder::soundEndNs() const {
    if (!lastFrame_) return lastRefreshNs_;
    return std::min(lastRefreshNs_, platform::HeadlessHost::frameStartNs(*lastFrame_ + 1));
}

void VideoRecorder::refresh(uint64_t frame, const platform::Frame& screen, bool changed) {
    lastRefreshNs_ = platform::HeadlessHost::frameStartNs(frame);
    if (!inSpan(frame)) return;
    guarded([&] {
        if (!changed && pictures_ > 0) {
            file_->repeatPicture();
        } else {
            const bool fits =
                screen.width == platform::ScreenWidth * scale_ && screen.height == platform::ScreenHeight * scale_;
            if (!fits) platform::scaleToScreenArea(screen, scale_, scaled_);
            file_->addPicture(fits ? screen : scaled_);
        }
        ++pictures_;
    });
    showProgress(frame, false);
}

void VideoRecorder::audioOpened(const platform::AudioFormat& format, uint64_t atNs) {
    guarded([&] {
        if (!file_->hasAudioFormat()) {
            audio_ = format;
            file_->setAudioFormat(format);
        }
        if (atNs >= spanStartNs())
            nextSample_ = static_cast<int64_t>(framesDue(atNs - spanStartNs(), audio_));
        else
            nextSample_ = -static_cast<int64_t>(framesDue(spanStartNs() - atNs, audio_));
    });
}

void VideoRecorder::audioPlayed(const uint8_t* bytes, size_t frames) {
    guarded([&] {
        const size_t frameBytes = static_cast<size_t>(audio_.frameBytes());
        if (nextSample_ < 0) {  // played before the span began
            const size_t skipped = std::min(frames, static_cast<size_t>(-nextSample_));
            bytes += skipped * frameBytes;
            frames -= skipped;
            nextSample_ += static_cast<int64_t>(skipped);
        }
        if (frames == 0) return;
        const uint64_t room =
            lastFrame_ ? samplesUpTo(platform::HeadlessHost::frameStartNs(*lastFrame_ + 1)) : UINT64_MAX;
        const uint64_t at = std::min(static_cast<uint64_t>(nextSample_), room);
        if (at > samplesWritten_) addSilence(at - samplesWritten_);  // the output opened after the span began
        nextSample_ += static_cast<int64_t>(frames);
        frames = static_cast<size_t>(std::min<uint64_t>(frames, room > samplesWritten_ ? room - samplesWritten_ : 0));
        if (frames == 0) return;
        file_->addAudio(bytes, frames);
        samplesWritten_ += frames;
    });
}

void VideoRecorder::addSilence(uint64_t frames) {
    silence(audio_, frames, [this](const uint8_t* bytes, size_t count) { file_->addAudio(bytes, count); });
    samplesWritten_ += frames;
}

void VideoRecorder::showProgress(uint64_t frame, bool last) {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && pictures_ > 1 && now - shownAt_ < std::chrono::milliseconds(250)) return;
    shownAt_ = now;
    const double seconds = std::chrono::duration<double>(now - startedAt_).count();
    const uint64_t doneNs = platform::HeadlessHost::frameStartNs(frame + 1) - spanStartNs();
    const uint64_t endNs =
        lastFrame_ ? std::min(totalNs_, platform::HeadlessHost::frameStartNs(*lastFrame_ + 1)) : totalNs_;
    const uint64_t allNs = last ? doneNs : std::max(doneNs, endNs > spanStartNs() ? endNs - spanStartNs() : 0);
    std::fprintf(stderr, "\rviewer-replay: video %.1f s of %.1f s, %.0f frames/s%s", static_cast<double>(doneNs) / 1e9,
                 static_cast<double>(allNs) / 1e9, seconds > 0 ? static_cast<double>(pictures_) / seconds : 0.0,
                 last ? "\n" : " ");
}

void VideoRecorder::finish() {
    if (pictures_ > 0) showProgress(firstFrame_ + pictures_ - 1, true);
    guarded([&] {
        if (!file_->hasAudioFormat()) {  // the run made no sound: silence in the format it would have had
            audio_ = platform::AudioFormat{};
            file_->setAudioFormat(audio_);
        }
        const uint64_t due = samplesUpTo(soundEndNs());
        if (due > samplesWritten_) addSilence(due - samplesWritten_);
        file_->finish();
    });
    if (failure_) throw platform::VideoError(*failure_);
}

}  // namespace replay
