// Web Audio: an AudioWorklet node plays the samples on the browser's audio thread; it asks the page for
// each block ahead of time, and the page pulls the audio source for it on its one thread, between the
// viewer's steps (so the lock has nothing to keep out), and sends the bytes over; the node makes the
// browser's floats of them there: the page plays exactly the bytes the source gives. Browsers start a
// context only in a gesture, so the context is made at the page's first key or click
// (Module.page.soundReady).
#include "hosts/web/web_audio.h"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace hosts {

namespace {

// Frames a block and frames the node keeps ahead: some 190 ms, time enough for the viewer's longest step.
constexpr int BlockFrames = 2048;
constexpr int LeadFrames = 4 * BlockFrames;

// clang-format off
EM_JS(int, webAudioAvailable, (), {
    return window.AudioContext && window.AudioWorkletNode ? 1 : 0;
});

// Makes the sound ready to start; the page starts it (Module.diskmagAudio.start) in a gesture.
EM_JS(void, webAudioOpen, (int rate, int bits, int channels, int blockFrames, int leadFrames), {
    // A block of frames pulled from the source, as the source gives them: the node makes floats of them.
    const pullBlock = frames => {
        const bytes = frames * bits / 8 * channels;
        const at = Module._diskmagAudioPull(bytes);
        const stream = HEAPU8.slice(at, at + bytes);
        if (Module.page.audioPulled) Module.page.audioPulled(stream);
        return stream;
    };
    const audio = {context: null, node: null, closed: false};
    audio.start = () => {
        if (audio.context || audio.closed) return;
        audio.context = new AudioContext({sampleRate: rate});
        audio.context.audioWorklet.addModule(Module.page.workletModule()).then(() => {
            if (audio.closed) return;
            audio.node = new AudioWorkletNode(audio.context, 'diskmag-sound', {
                numberOfInputs: 0, outputChannelCount: [2],
                processorOptions: {blockFrames, leadFrames, bits, channels},
            });
            audio.node.port.onmessage = ({data: frames}) => {
                const block = pullBlock(frames);
                audio.node.port.postMessage(block, [block.buffer]);
            };
            audio.node.connect(audio.context.destination);
        }).catch(error => {
            if (!audio.closed) console.error('no sound:', error.message);
        });
    };
    audio.close = () => {
        audio.closed = true;
        if (audio.node) {
            audio.node.port.onmessage = null;
            audio.node.disconnect();
        }
        if (audio.context) audio.context.close().catch(() => {});
    };
    Module.diskmagAudio = audio;
    Module.page.soundReady(audio);
});

EM_JS(void, webAudioClose, (), {
    if (!Module.diskmagAudio) return;
    Module.diskmagAudio.close();
    Module.diskmagAudio = null;
});
// clang-format on

class WebAudio : public AudioBackend {
public:
    bool available() override { return webAudioAvailable() != 0; }
    bool open(const AudioFormat& format, AudioSource source) override {
        source_ = std::move(source);
        webAudioOpen(static_cast<int>(format.rate), format.bits, format.channels, BlockFrames, LeadFrames);
        open_ = true;
        return true;
    }
    bool close() override {
        webAudioClose();
        open_ = false;
        source_ = nullptr;
        return true;
    }
    bool isOpen() const override { return open_; }
    void lock() override {}
    void unlock() override {}

    uint8_t* pull(int bytes) {
        block_.resize((static_cast<size_t>(bytes) + 1) / 2);
        auto* stream = reinterpret_cast<uint8_t*>(block_.data());
        source_(stream, bytes);
        return stream;
    }

private:
    AudioSource source_;
    bool open_ = false;
    std::vector<int16_t> block_ = std::vector<int16_t>(BlockFrames * 2);  // words keep 16-bit samples aligned
};

WebAudio& webAudio() {
    static WebAudio backend;
    return backend;
}

}  // namespace

AudioBackend& webAudioBackend() { return webAudio(); }

}  // namespace hosts

// Called for each block the node asks for.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* diskmagAudioPull(int bytes) { return hosts::webAudio().pull(bytes); }
