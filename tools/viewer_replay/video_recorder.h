// The video of a run: the refreshes of the recorded span as the window shows them, and the sound that
// played meanwhile, placed by its virtual time to the sample. Sound that opens late is led in by
// silence; a run with no sound at all gets silence in the output's default format throughout.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hosts/frame.h"
#include "hosts/headless/virtual_audio.h"
#include "hosts/media/video_file.h"

namespace replay {

struct VideoSettings {
    std::string path;
    int scale = 1;                 // the screen area in whole multiples of 640 x 480
    bool letterboxed1080 = false;  // the largest whole multiple in the middle of 1920 x 1080
    int refreshesPerPicture = 1;   // 2: 30 pictures a second, the span's first refresh and every second one on
    bool progress = false;         // a progress line on standard error
};

class VideoRecorder : public hosts::AudioListener {
public:
    // Refreshes from firstFrame to lastFrame (none: to the end of the run) go into the file; totalNs is
    // how long the run is expected to be, for the progress line. Throws hosts::VideoError.
    VideoRecorder(const VideoSettings& settings, uint64_t firstFrame, std::optional<uint64_t> lastFrame,
                  uint64_t totalNs);

    bool wants(uint64_t frame) const {
        return file_ && inSpan(frame) && (frame - firstFrame_) % static_cast<uint64_t>(step_) == 0;
    }
    // Every refresh of the run, with the screen at that moment (looked at only when wanted) and whether
    // it changed since the refresh looked at before.
    void refresh(uint64_t frame, const hosts::Frame& screen, bool changed);
    void audioOpened(const hosts::AudioFormat& format, uint64_t atNs) override;
    void audioPlayed(const uint8_t* bytes, size_t frames) override;
    // After the run: the sound made up to the last picture and the file completed. Throws
    // hosts::VideoError, also for a failure met during the run and for a span that got no picture.
    void finish();

private:
    bool inSpan(uint64_t frame) const { return frame >= firstFrame_ && (!lastFrame_ || frame <= *lastFrame_); }
    uint64_t spanStartNs() const;
    // Where the sound ends: at the start of the last refresh of the run, or at the end of the span.
    uint64_t soundEndNs() const;
    // The count of samples due from the span's start to that moment.
    uint64_t samplesUpTo(uint64_t ns) const;
    void addSilence(uint64_t frames);
    // Why a span got no picture.
    std::string noPictureReason() const;
    // Now and then while it runs; at the end, the whole length done.
    void showProgress(uint64_t frame, bool last);
    // Keeps the first failure and stops writing, so the viewer runs on undisturbed.
    template <typename Step>
    void guarded(Step step);

    std::unique_ptr<hosts::VideoFile> file_;
    std::optional<std::string> failure_;
    VideoSettings settings_;
    int step_;
    int width_, height_;  // of the file's pictures
    uint64_t firstFrame_;
    std::optional<uint64_t> lastFrame_;
    uint64_t totalNs_;
    std::optional<uint64_t> lastRefresh_;
    hosts::Frame scaled_, boxed_;

    hosts::AudioFormat audio_;
    int64_t nextSample_ = 0;  // where the next sample played falls, counted from the span's start
    uint64_t samplesWritten_ = 0;

    bool terminal_;  // the progress line is rewritten in place; otherwise a line every few seconds
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point shownAt_;
    uint64_t pictures_ = 0;
};

}  // namespace replay
