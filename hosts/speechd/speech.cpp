// One connection for the whole run. Utterances go as messages, which the server queues behind each
// other; a new view first cancels this connection's messages not yet said, so a held key never builds up
// a backlog of stale speech.
#include "hosts/speechd/speech.h"

#include <libspeechd.h>

#include <cstdlib>

#include "hosts/narration.h"

namespace platform {

namespace {

class Speech : public ViewMirror {
public:
    explicit Speech(SPDConnection* connection) : connection_(connection) {}
    ~Speech() override { spd_close(connection_); }
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    void viewChanged(const ShownView& view) override {
        const auto said = narration_.utterances(view);
        if (said.empty()) return;
        spd_cancel(connection_);
        for (const std::string& utterance : said) spd_say(connection_, SPD_MESSAGE, utterance.c_str());
    }

private:
    SPDConnection* connection_;
    Narration narration_;
};

}  // namespace

std::unique_ptr<ViewMirror> openSpeech(std::string& why) {
    char* error = nullptr;
    SPDConnection* connection = spd_open2("diskmag", "view", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (!connection) {
        why = error ? error : "speech-dispatcher does not answer";
        std::free(error);
        for (char& c : why)
            if (c == '\n') c = ' ';
        while (!why.empty() && why.back() == ' ') why.pop_back();
        return nullptr;
    }
    std::free(error);
    return std::make_unique<Speech>(connection);
}

}  // namespace platform
