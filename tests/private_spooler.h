// Test support for PRINT: a print spooler of the test's own and a spooler that never answers, each on a
// Unix socket in a temporary folder, and the switch that points this process's libcups at one of them.
// The system's own spooler and its configuration are never touched.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// CUPS_SERVER names the socket; no PRINTER or LPDEST, so the server's default destination is used.
void pointPrintClientsAt(const std::string& socketPath);

// Why the private spooler cannot run here, or an empty string. Its backend must run as root to write
// where the test reads, so it needs a root test and the spooler's programs.
std::string privateSpoolerUnavailable();

// cupsd in the foreground with every folder, log and its listening socket in a temporary folder, and
// one raw queue, the default, whose backend copies each job's data to printed/<job id>.
class PrivateSpooler {
public:
    static constexpr const char* QueueName = "diskmag-test";

    PrivateSpooler();  // throws std::runtime_error with the spooler's complaint when it does not come up
    ~PrivateSpooler();
    PrivateSpooler(const PrivateSpooler&) = delete;
    PrivateSpooler& operator=(const PrivateSpooler&) = delete;

    std::string socketPath() const { return (folder_ / "cups.sock").string(); }
    // Runs one of the spooler's commands (cupsdisable, cupsreject, ...) on the queue; true on success.
    bool queueCommand(const char* program) const;

    // The data the backend received for the job, once it has all arrived; nothing after the time-out.
    std::optional<std::string> printout(int jobId, std::chrono::milliseconds timeOut = std::chrono::seconds(10)) const;
    // The states (IPP job-state values) of every job the spooler knows, oldest first.
    std::vector<int> jobStates() const;

private:
    void shutDown();

    std::filesystem::path folder_;
    pid_t daemon_ = -1;
};

// Accepts every connection and never says a word.
class SilentSpooler {
public:
    explicit SilentSpooler(std::filesystem::path socketPath);
    ~SilentSpooler();
    SilentSpooler(const SilentSpooler&) = delete;
    SilentSpooler& operator=(const SilentSpooler&) = delete;

    int acceptedConnections() const { return accepted_; }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

}  // namespace testing_support
