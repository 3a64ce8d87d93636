// One connection for the whole run, to a speech-dispatcher that is running (the desktop's screen reader
// starts one); the viewer starts none of its own. Utterances go as messages, which the server queues behind each
// other; a new view first cancels this connection's messages not yet said, so a held key never builds up
// a backlog of stale speech.
#include "hosts/speechd/speech.h"

#include <libspeechd.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/narration.h"

namespace hosts {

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

// A speech-dispatcher listening on its unix socket leaves the socket's file; none there is told without a
// connection tried (libspeechd's own message for a failed one costs it memory it never gives back).
std::unique_ptr<ViewMirror> openSpeech(std::string& why) {
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    const bool none =
        address && address->method == SPD_METHOD_UNIX_SOCKET && !std::filesystem::exists(address->unix_socket_name);
    if (none) why = std::string("no speech-dispatcher at ") + address->unix_socket_name;
    SPDConnection* connection =
        address && !none ? spd_open2("diskmag", "view", nullptr, SPD_MODE_SINGLE, address, 0, &error) : nullptr;
    if (address) SPDConnectionAddress__free(address);
    if (!connection && why.empty()) why = error ? error : "speech-dispatcher does not answer";
    std::free(error);
    if (!connection) {
        for (char& c : why)
            if (c == '\n') c = ' ';
        while (!why.empty() && why.back() == ' ') why.pop_back();
        return nullptr;
    }
    return std::make_unique<Speech>(connection);
}

}  // namespace hosts
