// The virtual output of the headless machine: pulled at every refresh for the frames due by the virtual
// clock since it opened, on the program's own thread.
#pragma once

#include <string>
#include <vector>

#include "hosts/audio_backend.h"
#include "hosts/media/wav_file.h"

namespace hosts {

class HeadlessHost;

// Hears what the virtual output plays, block by block as the refreshes pull it.
class AudioListener {
public:
    virtual ~AudioListener() = default;
    // The output opened in that format at that virtual time.
    virtual void audioOpened(const AudioFormat& format, uint64_t atNs) = 0;
    // The next frames, in the output's format.
    virtual void audioPlayed(const uint8_t* bytes, size_t frames) = 0;
};

class VirtualAudio : public AudioBackend {
public:
    void attach(HeadlessHost& host, const std::string& wavPath, bool outputAvailable);
    // Hears what plays from now on; nullptr: nobody.
    void setListener(AudioListener* listener) { listener_ = listener; }

    bool available() override { return host_ && available_; }
    bool open(const AudioFormat& format, AudioSource source) override;
    bool close() override;
    bool isOpen() const override { return open_; }
    void lock() override { ++locks_; }
    void unlock() override { --locks_; }

    // Frames due by a point of virtual time, counted from the opening; exact for any run length.
    static uint64_t framesDue(uint64_t elapsedNs, uint32_t rate);

private:
    void refresh(uint64_t frame);

    HeadlessHost* host_ = nullptr;
    std::string wavPath_;
    bool available_ = false;
    AudioListener* listener_ = nullptr;
    uint64_t generation_ = 0;

    bool open_ = false;
    int locks_ = 0;
    AudioFormat format_;
    AudioSource source_;
    uint64_t openNs_ = 0;
    uint64_t delivered_ = 0;
    WavFile wav_;
    std::vector<uint8_t> buffer_;
};

VirtualAudio& virtualAudioBackend();

// From now on the output is virtual: it opens without SDL (or, with outputAvailable false, never opens),
// and at every refresh of the host the source is pulled for exactly the frames due by that virtual time.
// With a path, they are written to a WAV file in the output's format, whose header is kept valid at every
// write; a listener hears every block too. Call before the output opens; the host and the listener must
// outlive their use.
void useVirtualAudio(HeadlessHost& host, const std::string& wavPath, bool outputAvailable = true,
                     AudioListener* listener = nullptr);

}  // namespace hosts
