// The desktop's speech backend against a stand-in speech-dispatcher on a socket of the test's own: each
// change of view first cancels what is still to be said, then says its utterances in order, as the
// protocol's SPEAK messages; and with nothing listening there is no speech, with the reason.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/speechd/speech.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

// Answers one client as speech-dispatcher would, and keeps what it was asked to say ("<cancel>" for a
// cancel).
class StandInSpeechServer {
public:
    explicit StandInSpeechServer(const std::filesystem::path& socketPath) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInSpeechServer() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::vector<std::string> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    void serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::string pending, message;
        bool receiving = false;
        char chunk[512];
        for (ssize_t got; (got = read(client, chunk, sizeof chunk)) > 0;) {
            pending.append(chunk, static_cast<size_t>(got));
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                std::string command = line;  // the protocol's commands go in any letter case
                for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                std::string reply = "208 OK\r\n";
                if (receiving && line == ".") {
                    keep(message);
                    message.clear();
                    receiving = false;
                    reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
                } else if (receiving) {
                    message += (message.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
                    continue;
                } else if (command == "SPEAK") {
                    receiving = true;
                    reply = "230 OK RECEIVING DATA\r\n";
                } else if (command.rfind("CANCEL", 0) == 0) {
                    keep("<cancel>");
                    reply = "210 OK CANCELED\r\n";
                } else if (command == "QUIT") {
                    reply = "231 HAPPY HACKING\r\n";
                }
                if (write(client, reply.data(), reply.size()) < 0) break;
            }
        }
        close(client);
    }
    void keep(const std::string& what) {
        std::lock_guard lock(mutex_);
        heard_.push_back(what);
    }

    int listener_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> heard_;
};

std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(SpeechBackend, EachViewCancelsWhatIsLeftThenSaysItsUtterances) {
    ScratchFolder folder;
    const auto socketPath = folder.path() / "speech.sock";
    StandInSpeechServer server(socketPath);
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath.string()).c_str(), 1);
    std::string why;
    {
        const auto speech = hosts::openSpeech(why);
        ASSERT_NE(speech, nullptr) << why;
        const std::string menu = "First\t\tAda\r\nSecond\t\tBo\r\n";
        const std::vector<int> entries = {0, 1};
        hosts::ShownView view;
        view.text = bytes(menu);
        view.lineCount = 2;
        view.entryLines = entries;
        view.bandLine = 0;
        view.bandEntry = 0;
        speech->viewChanged(view);
        view.newText = false;
        view.topLine = 1;
        view.bandLine = 1;
        view.bandEntry = 1;
        speech->viewChanged(view);
        speech->viewChanged(view);  // nothing new: nothing said, nothing cancelled
    }
    unsetenv("SPEECHD_ADDRESS");
    const std::vector<std::string> expected = {"<cancel>", "Menu", "First, Ada, 1 of 2", "<cancel>",
                                               "Second, Bo, 2 of 2"};
    EXPECT_EQ(server.heard(), expected);
}

TEST(SpeechBackend, NothingListeningIsNoSpeechWithTheReason) {
    ScratchFolder folder;
    const auto socketPath = folder.path() / "nobody.sock";
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath.string()).c_str(), 1);
    std::string why;
    EXPECT_EQ(hosts::openSpeech(why), nullptr);
    unsetenv("SPEECHD_ADDRESS");
    EXPECT_EQ(why, "no speech-dispatcher at " + socketPath.string());
}

}  // namespace
