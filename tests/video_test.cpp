// Videos of a short session read back as a player reads them: streams, size, rate, length, the sound
// sample for sample as long as the WAV recording of the same script, and the pictures against the
// recorded PNGs; and how a run that cannot write its video, or is interrupted, ends.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "hosts/media/h264_level.h"
#include "hosts/media/screen_area.h"
#include "hosts/media/video_file.h"
#include "music_support.h"
#include "replay.h"
#include "video_reader.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

// Music on (Sound Blaster, 44100 Hz, 16-bit stereo); the menu scrolls, then an article opens.
constexpr const char* Session = "300 press Down\n700 release Down\n1000 press Return\n1040 release Return\n2000 close";

void configureSound() { writeSoundConfig({3, 5, 0x220, 5, 1, static_cast<int16_t>(44100), 10}); }

struct VideoCase {
    const char* extension;
    int scale;
    int audioRate;            // what the codec holds the sound at
    double largestMeanError;  // per colour component, 0 to 255; 0: the picture is exact
    bool sound = true;        // false: "No Sound", and silence in the output's default format
};

class Video : public ::testing::TestWithParam<VideoCase> {};

// The picture as large as the video's: each pixel repeated scale times each way.
hosts::Frame enlarged(const hosts::Frame& picture, int scale) {
    hosts::Frame out{picture.width * scale, picture.height * scale, {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(pixel(picture, x / scale, y / scale));
    return out;
}

double meanError(const hosts::Frame& a, const hosts::Frame& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            sum +=
                std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

TEST_P(Video, HoldsThePicturesAndTheSoundOfTheSession) {
    const VideoCase& c = GetParam();
    ScratchFolder folder;
    prepareIssueFolder();
    if (c.sound) configureSound();
    replay::Options recorded;
    recorded.outDir = "shots";
    recorded.wavPath = "session.wav";
    recorded.recordSpan = {{0, 0}};
    ASSERT_EQ(replay::run(replay::parseScript(Session), recorded), 0);
    replay::Options filmed;
    filmed.videoPath = std::string("session") + c.extension;
    filmed.videoScale = c.scale;
    ASSERT_EQ(replay::run(replay::parseScript(Session), filmed), 0);

    const VideoContents video = readVideo(filmed.videoPath);
    const musictest::WavContents wav = musictest::readWav("session.wav");
    const int64_t wavFrames = wav.dataSize / 4;
    EXPECT_EQ(video.streams, 2);
    EXPECT_EQ(video.width, 640 * c.scale);
    EXPECT_EQ(video.height, 480 * c.scale);
    EXPECT_EQ(video.frameRateNum, 60);
    EXPECT_EQ(video.frameRateDen, 1);
    // The sound ends where the last refresh starts; that refresh's picture lasts one frame more.
    EXPECT_NEAR(video.videoSeconds, static_cast<double>(video.pictures) / 60, 1e-3);
    EXPECT_NEAR(video.videoSeconds, static_cast<double>(wavFrames) / 44100 + 1.0 / 60, 1.0 / 60);
    EXPECT_EQ(video.audioRate, c.audioRate);
    EXPECT_EQ(video.audioChannels, 2);
    EXPECT_EQ(video.audioSamples, (wavFrames * c.audioRate + 22050) / 44100);
    // Picture and sound start together, the codec's priming before 0.
    EXPECT_EQ(video.firstPictureSeconds, 0);
    EXPECT_NEAR(video.firstSoundSeconds, 0, 1.0 / c.audioRate);

    const hosts::Frame first = enlarged(readVideo("shots/frame-000000.png").firstPicture, c.scale);
    ASSERT_EQ(video.firstPicture.pixels.size(), first.pixels.size());
    if (c.largestMeanError == 0)
        EXPECT_EQ(video.firstPicture.pixels, first.pixels);
    else
        EXPECT_LT(meanError(video.firstPicture, first), c.largestMeanError);
}

INSTANTIATE_TEST_SUITE_P(Containers, Video,
                         ::testing::Values(VideoCase{".mp4", 1, 44100, 2.0}, VideoCase{".webm", 1, 48000, 2.0},
                                           VideoCase{".mkv", 1, 44100, 0}, VideoCase{".mkv", 2, 44100, 0},
                                           VideoCase{".mp4", 1, 44100, 2.0, false}),
                         [](const auto& test) {
                             return std::string(test.param.extension + 1) + "Scale" + std::to_string(test.param.scale) +
                                    (test.param.sound ? "" : "NoSound");
                         });

// With a record span the video is the span's refreshes and the sound that played meanwhile, to the
// sample: refreshes 30 to 89 (500 to 1499 ms) are one second of pictures and of sound.
TEST(VideoSpan, HoldsTheSpansRefreshesAndItsSound) {
    ScratchFolder folder;
    prepareIssueFolder();
    configureSound();
    replay::Options options;
    options.outDir = "shots";
    options.recordSpan = {{500, 1499}};
    options.videoPath = "span.mkv";
    ASSERT_EQ(replay::run(replay::parseScript(Session), options), 0);
    const VideoContents video = readVideo("span.mkv");
    EXPECT_EQ(video.pictures, 60);
    EXPECT_EQ(video.audioSamples, 44100);
    EXPECT_EQ(video.firstPicture.pixels, readVideo("shots/frame-000030.png").firstPicture.pixels);
}

// The window's 4:3 area: graphics mode pixel for pixel (times the scale), text mode's 400 rows stretched
// to 480 by repeating every fifth, columns and rows taken from under each pixel's centre.
TEST(VideoPicture, FillsTheScreenAreaByNearestNeighbour) {
    struct Case {
        int width, height, scale;
        int x, y;          // in the area
        int fromX, fromY;  // in the picture
    };
    const Case cases[] = {
        {640, 480, 1, 639, 479, 639, 479},  {640, 480, 2, 0, 0, 0, 0},   {640, 480, 2, 1279, 959, 639, 479},
        {640, 480, 3, 5, 7, 1, 2},          {640, 400, 1, 10, 2, 10, 2}, {640, 400, 1, 10, 3, 10, 2},
        {640, 400, 1, 10, 5, 10, 4},        {640, 400, 1, 10, 6, 10, 5}, {640, 400, 1, 10, 479, 10, 399},
        {640, 400, 2, 1279, 958, 639, 399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " scale " + std::to_string(c.scale));
        hosts::Frame picture{c.width, c.height, {}};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) picture.pixels.push_back(static_cast<uint32_t>(y << 12 | x));
        hosts::Frame area;
        hosts::scaleToScreenArea(picture, c.scale, area);
        ASSERT_EQ(area.width, 640 * c.scale);
        ASSERT_EQ(area.height, 480 * c.scale);
        EXPECT_EQ(pixel(area, c.x, c.y), static_cast<uint32_t>(c.fromY << 12 | c.fromX));
    }
}

// Sound that opens only after many pictures finds its stream already in the default format, and is
// converted to it: 1 s of 22050 Hz 8-bit mono becomes 1 s of 44100 Hz stereo.
TEST(VideoFile, SoundLateBeyondTheHeldBackPicturesIsConvertedToTheDefaultFormat) {
    ScratchFolder folder;
    hosts::Frame noise{640, 480, {}};
    uint32_t seed = 1;
    for (int i = 0; i < 640 * 480; ++i) noise.pixels.push_back((seed = seed * 1664525 + 1013904223) >> 8);
    {
        hosts::VideoFile file("late.mkv", 640, 480, 60, 1 << 20);
        for (int i = 0; i < 3; ++i) file.addPicture(noise);  // each one more than 1 MB, even when encoded
        file.setAudioFormat({22050, 8, 1});
        const std::vector<uint8_t> silence(22050, 0x80);
        file.addAudio(silence.data(), silence.size());
        file.finish();
    }
    const VideoContents video = readVideo("late.mkv");
    EXPECT_EQ(video.pictures, 3);
    EXPECT_EQ(video.audioRate, 44100);
    EXPECT_EQ(video.audioChannels, 2);
    EXPECT_EQ(video.audioSamples, 44100);
    EXPECT_EQ(video.firstPicture.pixels, noise.pixels);
}

// With a video span and no record span, the same refreshes and sound as with --record, and no PNGs.
TEST(VideoSpan, WithoutPicturesIsTheSameAsWithThem) {
    ScratchFolder folder;
    prepareIssueFolder();
    configureSound();
    replay::Options recorded;
    recorded.outDir = "shots";
    recorded.recordSpan = {{500, 1499}};
    recorded.videoPath = "recorded.mkv";
    ASSERT_EQ(replay::run(replay::parseScript(Session), recorded), 0);
    replay::Options filmed;
    filmed.outDir = "film";
    filmed.videoFromMs = 500;
    filmed.videoToMs = 1499;
    filmed.videoPath = "filmed.mkv";
    ASSERT_EQ(replay::run(replay::parseScript(Session), filmed), 0);

    std::vector<ShownPicture> withPictures, without;
    const VideoContents a = readVideo("recorded.mkv", &withPictures), b = readVideo("filmed.mkv", &without);
    EXPECT_EQ(b.pictures, 60);
    EXPECT_EQ(b.audioSamples, a.audioSamples);
    ASSERT_EQ(without.size(), withPictures.size());
    for (size_t i = 0; i < without.size(); ++i) EXPECT_EQ(without[i].picture.pixels, withPictures[i].picture.pixels);
    EXPECT_TRUE(std::filesystem::is_empty("film"));
}

struct AnimationCase {
    const char* extension;
    int ticksPerSecond;  // the container's unit of time
    int shortestTicks;   // that players keep
};

class Animation : public ::testing::TestWithParam<AnimationCase> {};

// A GIF or a WebP holds a picture only where the screen changed, each exactly as the PNG of that refresh,
// from that refresh's start on (in the container's unit, and never shorter than its players keep, so a
// GIF falls behind while the screen changes at every refresh and catches up when it stands still), and it
// ends with the span.
TEST_P(Animation, HoldsEveryChangeOfTheSpanFromItsRefresh) {
    const AnimationCase& c = GetParam();
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.outDir = "shots";
    options.recordSpan = {{0, 1999}};  // refreshes 0 to 119
    options.videoPath = std::string("session") + c.extension;
    ASSERT_EQ(replay::run(replay::parseScript(Session), options), 0);
    std::vector<ShownPicture> shown;
    if (std::string(c.extension) == ".webp")
        shown = readAnimatedWebp(options.videoPath);
    else
        readVideo(options.videoPath, &shown);

    std::vector<std::pair<int, hosts::Frame>> changes;  // the refresh each change came with
    for (int frame = 0; frame < 120; ++frame) {
        char name[40];
        std::snprintf(name, sizeof name, "shots/frame-%06d.png", frame);
        hosts::Frame picture;
        hosts::scaleToScreenArea(readVideo(name).firstPicture, 1, picture);
        if (changes.empty() || changes.back().second.pixels != picture.pixels) changes.emplace_back(frame, picture);
    }
    ASSERT_LT(changes.size(), 120u);  // the screen stood still at times
    ASSERT_EQ(shown.size(), changes.size());
    int64_t ticks = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("refresh " + std::to_string(changes[i].first));
        if (i > 0)
            ticks =
                std::max<int64_t>(std::llround(changes[i].first * c.ticksPerSecond / 60.0), ticks + c.shortestTicks);
        EXPECT_NEAR(shown[i].from, static_cast<double>(ticks) / c.ticksPerSecond, 1e-9);
        EXPECT_EQ(shown[i].picture.pixels, changes[i].second.pixels);
    }
    EXPECT_NEAR(shown.back().to, 2.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Animation,
                         ::testing::Values(AnimationCase{".gif", 100, 2}, AnimationCase{".webp", 1000, 1}),
                         [](const auto& kind) { return std::string(kind.param.extension + 1); });

// x264's own spacing of keyframes, as the ffmpeg command line leaves it: on a still screen one every 250
// pictures.
TEST(VideoKeyframes, Mp4TakesTheEncodersOwnSpacing) {
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.videoPath = "still.mp4";
    ASSERT_EQ(replay::run(replay::parseScript("10000 close"), options), 0);
    EXPECT_EQ(readVideo("still.mp4").keyframePictures, (std::vector<int64_t>{0, 250, 500}));
}

// Every second refresh from the span's first, at 30 pictures a second; 1080p as the screen area twice
// over in the middle, black around it.
TEST(VideoShape, ThirtyPicturesASecondAndLetterboxed1080p) {
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options recorded;
    recorded.outDir = "shots";
    recorded.recordSpan = {{1000, 1000}};
    ASSERT_EQ(replay::run(replay::parseScript(Session), recorded), 0);
    replay::Options options;
    options.videoPath = "boxed.webm";
    options.videoFromMs = 1000;
    options.refreshesPerPicture = 2;
    options.videoLetterboxed = true;
    ASSERT_EQ(replay::run(replay::parseScript(Session), options), 0);
    const VideoContents video = readVideo("boxed.webm");
    EXPECT_EQ(video.width, 1920);
    EXPECT_EQ(video.height, 1080);
    EXPECT_EQ(video.frameRateNum, 30);
    EXPECT_EQ(video.pictures, 31);  // refreshes 60, 62, ... 120 (the run's last, at 2000 ms)
    hosts::Frame area;
    hosts::scaleToScreenArea(readVideo("shots/frame-000060.png").firstPicture, 2, area);
    hosts::Frame boxed;
    hosts::letterbox(area, 1920, 1080, boxed);
    EXPECT_LT(meanError(video.firstPicture, boxed), 2.0);
    EXPECT_EQ(pixel(video.firstPicture, 100, 540) & 0xF0F0F0, 0u);  // the bars stay black
}

TEST(VideoKind, ComesFromTheNamesEndingInEitherCase) {
    EXPECT_TRUE(hosts::videoKind("a.MP4").h264);
    EXPECT_TRUE(hosts::videoKind("a.Webm").lossy);
    EXPECT_FALSE(hosts::videoKind("a.mkv").lossy);
    EXPECT_TRUE(hosts::videoKind("a.GIF").stillsMerged);
    EXPECT_FALSE(hosts::videoKind("a.webp").sound);
    EXPECT_THROW(hosts::videoKind("a.mp4.txt"), hosts::VideoError);
}

TEST(VideoKind, H264LevelsOfTheScales) {
    struct Case {
        int width, height, rate;
        const char* level;
        bool beyondCommon;
    };
    const Case cases[] = {{640, 480, 60, "3.1", false},  {1280, 960, 60, "4.2", false}, {1920, 1080, 60, "4.2", false},
                          {1920, 1440, 60, "5.1", true}, {1920, 1440, 30, "5", true},   {2560, 1920, 60, "5.2", true},
                          {5120, 3840, 60, "6.1", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(hosts::h264Level(c.width, c.height, c.rate), c.level) << c.width << "x" << c.height;
        EXPECT_EQ(hosts::beyondCommonH264Level(c.width, c.height, c.rate), c.beyondCommon) << c.width;
    }
}

// The largest file this process may write, for as long as it lives: a small one stands for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {  // writes fail instead
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limited{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

// Stderr as told, every line of it, and the folder's files whose names hold "session".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> sessionFiles(const std::filesystem::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where))
        if (entry.path().filename().string().find("session") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// A span that no refresh falls in names why, exits 3 and leaves no file.
TEST(VideoWithoutPictures, NamesTheReasonAndLeavesNoFile) {
    struct Case {
        std::pair<uint64_t, uint64_t> span;
        const char* reason;
    };
    const Case cases[] = {
        {{5000, 6000}, "the run ended at 1000 ms, before the span began"},
        {{5, 10}, "no refresh starts within the span"},  // refreshes 0 and 1 start at 0 and 16.7 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ScratchFolder folder;
        prepareIssueFolder();
        replay::Options options;
        options.outDir = "shots";
        options.recordSpan = c.span;
        options.videoPath = "session.mkv";
        testing::internal::CaptureStderr();
        EXPECT_EQ(replay::run(replay::parseScript("1000 close"), options), replay::FileFailedExitCode);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("viewer-replay: no video written to session.mkv: ") + c.reason + "\n");
        EXPECT_TRUE(sessionFiles(".").empty());
    }
}

// The writes of a full disk (a file size limit stands for it): the video's failure first, then the first
// picture that failed and how many were not tried; no picture left half-written or under a temporary name.
TEST(VideoFullDisk, NamesTheVideoFirstAndStopsThePictures) {
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.outDir = "shots";
    options.recordSpan = {{0, 1000}};  // refreshes 0 to 60
    options.videoPath = "session.mkv";
    testing::internal::CaptureStderr();
    const int exitCode = [&] {
        const FileSizeLimit limit(16 * 1024);  // less than one picture of the menu
        return replay::run(replay::parseScript("1500 close"), options);
    }();
    const std::vector<std::string> told = linesOf(testing::internal::GetCapturedStderr());

    EXPECT_EQ(exitCode, replay::FileFailedExitCode);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], "viewer-replay: cannot write session.mkv: File too large");
    size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator("shots")) {
        EXPECT_EQ(entry.path().filename().string()[0], 'f') << entry.path();  // no temporary ".frame-..."
        EXPECT_NO_THROW(readVideo(entry.path().string())) << entry.path();
        ++written;
    }
    char failed[80];
    std::snprintf(failed, sizeof failed, "viewer-replay: cannot write shots/frame-%06zu.png: File too large", written);
    EXPECT_EQ(told[1], failed);
    EXPECT_EQ(told[2], "viewer-replay: " + std::to_string(60 - written) +
                           " more pictures were not written, the disk being full");
    EXPECT_TRUE(sessionFiles(".").empty());
}

// SIGINT, SIGTERM and SIGHUP as the video is written: the hidden video and the WAV are removed and named,
// and the run ends with 128 and the signal's number.
TEST(VideoInterrupted, RemovesWhatWasInProgressAndEndsWithTheSignalsCode) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ScratchFolder folder;
        prepareIssueFolder();
        configureSound();
        replay::Options options;
        options.videoPath = "session.mp4";
        options.wavPath = "session.wav";
        std::thread sender([signal] {  // once the hidden video is there, so the runner is catching signals
            for (int wait = 0; wait < 10'000; ++wait) {
                for (const std::string& name : sessionFiles("."))
                    if (name.rfind(".session.mp4.", 0) == 0) {
                        ::kill(::getpid(), signal);
                        return;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        testing::internal::CaptureStderr();
        const int exitCode = replay::run(replay::parseScript("60000 close"), options);
        const std::string told = testing::internal::GetCapturedStderr();
        sender.join();
        EXPECT_EQ(exitCode, 128 + signal);
        const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        EXPECT_EQ(told, "viewer-replay: stopped by " + name + ": session.mp4 and session.wav were not written\n");
        EXPECT_TRUE(sessionFiles(".").empty());
    }
}

struct FailingCase {
    const char* name;
    const char* videoPath;
    const char* message;
    rlim_t largestFileBytes;  // RLIM_INFINITY: no limit; a small one stands for a full disk
    bool folderInTheWay = false;
    bool toldBeforeTheRun = true;  // so the viewer is not run
};

class VideoFailure : public ::testing::TestWithParam<FailingCase> {};

// One line naming the file, exit code 3, and nothing left under the name or a temporary one.
TEST_P(VideoFailure, IsToldInOneLineAndLeavesNoFile) {
    const FailingCase& c = GetParam();
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.videoPath = c.videoPath;
    if (c.folderInTheWay) std::filesystem::create_directory(c.videoPath);
    testing::internal::CaptureStderr();
    const int exitCode = [&] {
        const FileSizeLimit limit(c.largestFileBytes);
        return replay::run(replay::parseScript("500 shot menu.png\n1000 close"), options);
    }();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, replay::FileFailedExitCode);
    EXPECT_EQ(told, std::string("viewer-replay: ") + c.message + "\n");
    EXPECT_EQ(std::filesystem::exists("menu.png"), !c.toldBeforeTheRun);
    const std::vector<std::string> left = sessionFiles(".");
    EXPECT_EQ(left, c.folderInTheWay ? std::vector<std::string>{c.videoPath} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, VideoFailure,
    ::testing::Values(
        FailingCase{"UnknownKind", "session.avi",
                    "session.avi: unknown kind of video; the name must end in .mp4, .webm, .mkv, "
                    ".gif or .webp",
                    RLIM_INFINITY},
        FailingCase{"FolderInTheWay", "session.mp4", "cannot write session.mp4: Is a directory", RLIM_INFINITY, true},
        FailingCase{"MissingFolder", "nowhere/session.mp4",
                    "cannot write nowhere/session.mp4: No such file or directory", RLIM_INFINITY},
        FailingCase{"FullDisk", "session.mkv", "cannot write session.mkv: File too large", 256 * 1024, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
