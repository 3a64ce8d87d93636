// Sound is placed by counting samples from the span's start: the output's samples are due by virtual time
// exactly as the virtual output pulls them, so the same counting puts each one under its picture.
#include "video_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "hosts/headless/headless_host.h"
#include "hosts/media/h264_level.h"
#include "hosts/media/screen_area.h"
#include "silence.h"

namespace replay {

namespace {

constexpr int BoxWidth = 1920, BoxHeight = 1080;
constexpr auto TerminalEvery = std::chrono::milliseconds(250);
constexpr auto LogEvery = std::chrono::seconds(5);

uint64_t framesDue(uint64_t ns, const hosts::AudioFormat& format) {
    return hosts::VirtualAudio::framesDue(ns, format.rate);
}

// In the letterboxed case the tighter side decides: 1920 / 640 gives 3 but 1080 / 480 gives 2, so
// the screen area is 1280 x 960 inside the box.
int scaleOf(const VideoSettings& settings) {
    if (!settings.letterboxed1080) return settings.scale;
    return std::min(BoxWidth / hosts::ScreenWidth, BoxHeight / hosts::ScreenHeight);
}

}  // namespace

// Opens the file at once, outside guarded(), so a failure here reaches the caller directly instead
// of waiting for finish().
VideoRecorder::VideoRecorder(const VideoSettings& settings, uint64_t firstFrame, std::optional<uint64_t> lastFrame,
                             uint64_t totalNs)
    : settings_(settings),
      step_(settings.refreshesPerPicture),
      width_(settings.letterboxed1080 ? BoxWidth : hosts::ScreenWidth * settings.scale),
      height_(settings.letterboxed1080 ? BoxHeight : hosts::ScreenHeight * settings.scale),
      firstFrame_(firstFrame),
      lastFrame_(lastFrame),
      totalNs_(totalNs),
      terminal_(::isatty(STDERR_FILENO) == 1),
      startedAt_(std::chrono::steady_clock::now()),
      shownAt_(startedAt_) {
    const int rate = hosts::RefreshHz / step_;
    file_ = std::make_unique<hosts::VideoFile>(settings.path, width_, height_, rate);
    if (hosts::videoKind(settings.path).h264 && hosts::beyondCommonH264Level(width_, height_, rate))
        std::fprintf(stderr,
                     "viewer-replay: note: %d x %d at %d frames a second takes H.264 level %s, which many players' "
                     "hardware cannot decode; --video-scale 2 or --size 1080p stays within level 4.2\n",
                     width_, height_, rate, hosts::h264Level(width_, height_, rate).c_str());
}

// Runs a step that touches file_, which inside it is known to be non-null. A failure keeps its
// message and drops the file, so later steps return at once and wants() turns false; finish()
// throws the message in the end. Other exception types pass through.
template <typename Step>
void VideoRecorder::guarded(Step step) {
    if (!file_) return;
    try {
        step();
    } catch (const hosts::VideoError& error) {
        failure_ = error.what();
        file_.reset();
    } catch (const std::bad_alloc&) {
        failure_ = "cannot write " + settings_.path + ": out of memory";
        file_.reset();
    }
}

uint64_t VideoRecorder::spanStartNs() const { return hosts::HeadlessHost::frameStartNs(firstFrame_); }

// The test keeps the unsigned subtraction from wrapping for moments before the span. The count
// depends on the rate in audio_, so the format must be settled first.
uint64_t VideoRecorder::samplesUpTo(uint64_t ns) const {
    return ns <= spanStartNs() ? 0 : framesDue(ns - spanStartNs(), audio_);
}

// With lastFrame_ 59 and a run that reached refresh 100, the sound ends where refresh 60 starts; a
// run that stopped at refresh 40 ends it there instead.
uint64_t VideoRecorder::soundEndNs() const {
    const uint64_t lastRefreshNs = hosts::HeadlessHost::frameStartNs(lastRefresh_.value_or(0));
    if (!lastFrame_) return lastRefreshNs;
    return std::min(lastRefreshNs, hosts::HeadlessHost::frameStartNs(*lastFrame_ + 1));
}

void VideoRecorder::refresh(uint64_t frame, const hosts::Frame& screen, bool changed) {
    // Noted before the span test, because soundEndNs() and noPictureReason() need the run's last
    // refresh even when it lies outside the span.
    lastRefresh_ = frame;
    if (!wants(frame)) return;
    guarded([&] {
        // The first picture is written in full even when nothing changed, since there is no
        // earlier one to repeat.
        if (!changed && pictures_ > 0) {
            file_->repeatPicture();
        } else {
            const int scale = scaleOf(settings_);
            // A screen already at the target size is used in place, without a copy into scaled_.
            const bool fits =
                screen.width == hosts::ScreenWidth * scale && screen.height == hosts::ScreenHeight * scale;
            if (!fits) hosts::scaleToScreenArea(screen, scale, scaled_);
            const hosts::Frame& area = fits ? screen : scaled_;
            if (settings_.letterboxed1080) hosts::letterbox(area, width_, height_, boxed_);
            file_->addPicture(settings_.letterboxed1080 ? boxed_ : area);
        }
        ++pictures_;
    });
    showProgress(frame, false);
}

void VideoRecorder::audioOpened(const hosts::AudioFormat& format, uint64_t atNs) {
    guarded([&] {
        // The file takes one format, from the first opening; a later opening only moves
        // nextSample_.
        if (!file_->hasAudioFormat()) {
            audio_ = format;
            file_->setAudioFormat(format);
        }
        // The smaller time is taken from the larger because both are unsigned. An output opened
        // half a second before the span at 48000 Hz starts at -24000, and audioPlayed() drops that
        // many frames.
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
        // The sample count at which the span ends, or no limit when it runs to the end.
        const uint64_t room = lastFrame_ ? samplesUpTo(hosts::HeadlessHost::frameStartNs(*lastFrame_ + 1)) : UINT64_MAX;
        // Capped at room so that the silence leading in late sound cannot run past the span's end.
        const uint64_t at = std::min(static_cast<uint64_t>(nextSample_), room);
        if (at > samplesWritten_) addSilence(at - samplesWritten_);  // the output opened after the span began
        // Moves on by all the frames played, before the cut below, so the position stays true to
        // virtual time. With room 48000 and 47500 written, a block of 1000 frames gives the file
        // only 500.
        nextSample_ += static_cast<int64_t>(frames);
        frames = static_cast<size_t>(std::min<uint64_t>(frames, room > samplesWritten_ ? room - samplesWritten_ : 0));
        if (frames == 0) return;
        file_->addAudio(bytes, frames);
        samplesWritten_ += frames;
    });
}

// Uses file_ unchecked, so it may be called only from within guarded(), which also catches what
// addAudio() throws.
void VideoRecorder::addSilence(uint64_t frames) {
    silence(audio_, frames, [this](const uint8_t* bytes, size_t count) { file_->addAudio(bytes, count); });
    samplesWritten_ += frames;
}

// "video 12.0 s of 60.0 s (20%), 14.2 x real time, 4 s left": virtual seconds filmed against the real
// time taken so far.
void VideoRecorder::showProgress(uint64_t frame, bool last) {
    if (!settings_.progress) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - shownAt_ < (terminal_ ? std::chrono::nanoseconds(TerminalEvery) : LogEvery)) return;
    shownAt_ = now;
    const double seconds = std::chrono::duration<double>(now - startedAt_).count();
    // Counts to the end of the given refresh. The frame must not lie before firstFrame_, or the
    // subtraction wraps; both callers pass one only after a picture was taken.
    const double done = static_cast<double>(hosts::HeadlessHost::frameStartNs(frame + 1) - spanStartNs()) / 1e9;
    const uint64_t endNs =
        lastFrame_ ? std::min(totalNs_, hosts::HeadlessHost::frameStartNs(*lastFrame_ + 1)) : totalNs_;
    // Never less than done, so a run longer than expected stays at 100%.
    const double all =
        last ? done : std::max(done, endNs > spanStartNs() ? static_cast<double>(endNs - spanStartNs()) / 1e9 : 0.0);
    const double speed = seconds > 0 ? done / seconds : 0.0;
    char left[32] = "";
    // Virtual seconds remaining over the speed: 10 of 60 done at 5 x real time leaves 10 s.
    if (!last && speed > 0) std::snprintf(left, sizeof left, ", %.0f s left", (all - done) / speed);
    // On a terminal the return rewrites the line, and the trailing blanks cover the end of a
    // slightly longer earlier one.
    std::fprintf(stderr, "%sviewer-replay: video %.1f s of %.1f s (%.0f%%), %.1f x real time%s%s",
                 terminal_ ? "\r" : "", done, all, all > 0 ? 100 * done / all : 100.0, speed, left,
                 terminal_ && !last ? "   " : "\n");
}

std::string VideoRecorder::noPictureReason() const {
    const std::string told = "no video written to " + settings_.path + ": ";
    if (!lastRefresh_) return told + "the viewer ended before its first refresh";
    if (*lastRefresh_ < firstFrame_)
        return told + "the run ended at " +
               std::to_string(hosts::HeadlessHost::frameStartNs(*lastRefresh_) / 1'000'000) +
               " ms, before the span began";
    // Reached when the run got to firstFrame_ yet no refresh was wanted, as when lastFrame_ lies
    // before firstFrame_.
    return told + "no refresh starts within the span";
}

void VideoRecorder::finish() {
    // An earlier failure keeps its own message. Without pictures the file is dropped here, so the
    // guarded step below does nothing and the reason is thrown at the end.
    if (!failure_ && pictures_ == 0) {
        file_.reset();
        failure_ = noPictureReason();
    }
    if (pictures_ > 0 && lastRefresh_) showProgress(std::min(*lastRefresh_, lastFrame_.value_or(UINT64_MAX)), true);
    guarded([&] {
        if (!file_->hasAudioFormat()) {  // the run made no sound: silence in the format it would have had
            audio_ = hosts::AudioFormat{};
            file_->setAudioFormat(audio_);
        }
        // Sound that stopped early, or never began, is filled up to the end of the pictures; this
        // must come before the file is completed.
        const uint64_t due = samplesUpTo(soundEndNs());
        if (due > samplesWritten_) addSilence(due - samplesWritten_);
        file_->finish();
    });
    if (failure_) throw hosts::VideoError(*failure_);
}

}  // namespace replay
