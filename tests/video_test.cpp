// Videos of a short session read back as a player reads them: streams, size, rate, length, the sound
// sample for sample as long as the WAV recording of the same script, and the first picture against the
// first recorded PNG.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>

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
platform::Frame enlarged(const platform::Frame& picture, int scale) {
    platform::Frame out{picture.width * scale, picture.height * scale, {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(pixel(picture, x / scale, y / scale));
    return out;
}

double meanError(const platform::Frame& a, const platform::Frame& b) {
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

    const platform::Frame first = enlarged(readVideo("shots/frame-000000.png").firstPicture, c.scale);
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
        platform::Frame picture{c.width, c.height, {}};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) picture.pixels.push_back(static_cast<uint32_t>(y << 12 | x));
        platform::Frame area;
        platform::scaleToScreenArea(picture, c.scale, area);
        ASSERT_EQ(area.width, 640 * c.scale);
        ASSERT_EQ(area.height, 480 * c.scale);
        EXPECT_EQ(pixel(area, c.x, c.y), static_cast<uint32_t>(c.fromY << 12 | c.fromX));
    }
}

// Sound that opens only after many pictures finds its stream already in the default format, and is
// converted to it: 1 s of 22050 Hz 8-bit mono becomes 1 s of 44100 Hz stereo.
TEST(VideoFile, SoundLateBeyondTheHeldBackPicturesIsConvertedToTheDefaultFormat) {
    ScratchFolder folder;
    platform::Frame noise{640, 480, {}};
    uint32_t seed = 1;
    for (int i = 0; i < 640 * 480; ++i) noise.pixels.push_back((seed = seed * 1664525 + 1013904223) >> 8);
    {
        platform::VideoFile file("late.mkv", 640, 480, 60, 1 << 20);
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

struct FailingCase {
    const char* name;
    const char* videoPath;
    const char* message;
    rlim_t largestFileBytes;  // RLIM_INFINITY: no limit; a small one stands for a full disk
};

class VideoFailure : public ::testing::TestWithParam<FailingCase> {};

// One line naming the file, exit code 3, and nothing left under the name or a temporary one.
TEST_P(VideoFailure, IsToldInOneLineAndLeavesNoFile) {
    const FailingCase& c = GetParam();
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.videoPath = c.videoPath;
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit limited{c.largestFileBytes, saved.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail instead
    ::setrlimit(RLIMIT_FSIZE, &limited);
    testing::internal::CaptureStderr();
    const int exitCode = replay::run(replay::parseScript("1000 close"), options);
    const std::string told = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(exitCode, replay::FileFailedExitCode);
    EXPECT_EQ(told, std::string("viewer-replay: ") + c.message + "\n");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find("session"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, VideoFailure,
    ::testing::Values(FailingCase{"UnknownKind", "session.avi",
                                  "session.avi: unknown kind of video; the name must end in .mp4, .webm or .mkv",
                                  RLIM_INFINITY},
                      FailingCase{"MissingFolder", "nowhere/session.mp4",
                                  "cannot write nowhere/session.mp4: No such file or directory", RLIM_INFINITY},
                      FailingCase{"FullDisk", "session.mkv", "cannot write session.mkv: File too large", 256 * 1024}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
