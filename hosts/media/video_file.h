// A video file of pictures and sound, encoded with FFmpeg's libraries. It is written under a temporary
// name in its own folder and takes its name only when it is complete, so a failed run leaves nothing
// half-written under it. The extension, in either case, picks the container and codecs: ".mp4" (H.264
// and AAC), ".webm" (VP9 and Opus), ".mkv" (FFV1 and FLAC, lossless), and pictures only: ".gif" (each
// picture's own palette, exact for up to 256 colours) and ".webp" (lossless).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "hosts/audio_backend.h"
#include "hosts/frame.h"

namespace hosts {

// One line that says what went wrong, naming the file.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VideoKind {
    bool sound = false;         // holds sound beside the pictures
    bool lossy = false;         // may take fewer pictures a second than the screen refreshes
    bool stillsMerged = false;  // a picture only where the screen changed, lasting until the next one
    bool h264 = false;
};

// Throws VideoError for a name of no kind known.
VideoKind videoKind(const std::string& path);

class VideoFile {
public:
    // The most encoded pictures held back while the sound's format is not known (see setAudioFormat).
    static constexpr size_t HeldBackBytes = 64u << 20;

    // Starts the file; throws VideoError for an unknown extension, a missing encoder, a folder that
    // cannot be written or one in the way of the file.
    VideoFile(const std::string& path, int width, int height, int framesPerSecond,
              size_t heldBackBytes = HeldBackBytes);
    // A file that was not finished is removed.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // The sound's format, given once before its first block. The file's header needs both streams, so
    // pictures added before it are held back, encoded, until then; past heldBackBytes of them the sound
    // stream takes the output's default format (AudioFormat{}), and a format given later is converted to
    // it. The sound is resampled to 48 kHz only when the codec cannot take its rate. A kind without sound
    // has its format from the start and drops the sound.
    void setAudioFormat(const AudioFormat& format);
    bool hasAudioFormat() const;
    // A picture of exactly the file's size; each one lasts one frame.
    void addPicture(const Frame& frame);
    // The last picture once more, for a screen that stands still: nothing to convert again.
    void repeatPicture();
    // Frames of sound in the format given.
    void addAudio(const uint8_t* bytes, size_t frames);
    // Drains the encoders, completes the file and renames it to its name. Throws VideoError.
    void finish();

private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding_;
};

}  // namespace hosts
