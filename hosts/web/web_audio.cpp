// Web Audio: a ScriptProcessorNode of the page's AudioContext pulls the audio source for every block it
// plays and turns the samples into the browser's floats, so the page plays exactly the bytes the source
// gives. Browsers start a context only after a gesture; the page resumes it on the first key or click.
// The node runs on the page's one thread, between the viewer's steps, so the lock has nothing to keep out.
#include "hosts/web/web_audio.h"

#include <emscripten.h>

#include <vector>

namespace platform {

namespace {

constexpr int BlockFrames = 2048;

// clang-format off
EM_JS(int, webAudioAvailable, (), { return (window.AudioContext || window.webkitAudioContext) ? 1 : 0; });

EM_JS(int, webAudioOpen, (int rate, int bits, int channels), {
    let context;
    try {
        context = new (window.AudioContext || window.webkitAudioContext)({sampleRate: rate});
    } catch (error) {
        return 0;
    }
    const frameBytes = bits / 8 * channels;
    const node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = event => {
        const out = event.outputBuffer;
        const frames = out.length;
        const bytes = frames * frameBytes;
        const at = Module._diskmagAudioPull(bytes);
        const stream = HEAPU8.subarray(at, at + bytes);
        if (Module.page.audioPulled) Module.page.audioPulled(stream);
        const left = out.getChannelData(0), right = out.getChannelData(1);
        if (bits === 16) {
            const words = new Int16Array(HEAPU8.buffer, at, frames * channels);
            for (let i = 0; i < frames; ++i) {
                left[i] = words[i * channels] / 32768;
                right[i] = words[i * channels + channels - 1] / 32768;
            }
        } else {
            for (let i = 0; i < frames; ++i) {
                left[i] = (stream[i * channels] - 128) / 128;
                right[i] = (stream[i * channels + channels - 1] - 128) / 128;
            }
        }
    };
    node.connect(context.destination);
    Module.diskmagAudio = {context, node};
    Module.page.soundReady(context);
    return 1;
});

EM_JS(void, webAudioClose, (), {
    const audio = Module.diskmagAudio;
    if (!audio) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    Module.diskmagAudio = null;
});
// clang-format on

class WebAudio : public AudioBackend {
public:
    bool available() override { return webAudioAvailable() != 0; }
    bool open(const AudioFormat& format, AudioSource source) override {
        source_ = std::move(source);
        open_ = webAudioOpen(static_cast<int>(format.rate), format.bits, format.channels) != 0;
        if (!open_) source_ = nullptr;
        return open_;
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

}  // namespace platform

// Called by the node for each block it plays.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* diskmagAudioPull(int bytes) { return platform::webAudio().pull(bytes); }
