// The private spooler keeps everything under its folder: ServerRoot, ServerBin (links to the system's
// daemon, filter, monitor and notifier programs beside a backend folder of its own), spool, state, cache,
// logs, and a Unix socket as its only listener. Its backend is a shell script of mode 0700 owned by root,
// which cupsd runs as root, so that the copy lands where the test can read it.
#include "private_spooler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs a cupsd of the test's own and reads back what its jobs produced; a second class accepts
// connections and leaves them unanswered. The PrivateSpooler constructor writes folders, backend
// and configuration before it starts the daemon, waits for the socket, and then sets up the queue
// through the command-line tools. Daemon and tools are started by spawn and append to one log,
// which is quoted when start-up fails. A job's data travels from the backend script to a file
// named after the job, for which printout polls. shutDown serves the destructor and the failed
// constructor alike.
extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The first folder holding an executable of that name wins, whatever PATH says. An empty result
// means not found, which privateSpoolerUnavailable tests for.
std::string findProgram(const std::string& name) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
        const fs::path candidate = fs::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Starts the program with its output appended to the log; the child's id, or -1.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    // The pointers borrow the strings in args, which therefore have to outlive the call. The
    // closing null marks the end of the list.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so this has to follow the open of standard
    // output: standard error becomes a copy of whatever that is by then.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unspecified, hence the reset to -1. It
    // does not search PATH, so argv[0] must be a full path.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool runToSuccess(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = spawn(args, log);
    int status = 0;
    // The test of pid comes first because waitpid(-1) would wait for any child, cupsd among them.
    // A program ended by a signal counts as failed.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Connecting is the whole test: nothing is sent, and success shows that a listener holds the
// socket.
bool socketAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open leaves the stream in a failed state and the output above does nothing, so this
    // check covers that too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as empty text, so the constructor can ask for logs cupsd
// never got to write.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path makeTemporaryFolder(const char* prefix) {
    // mkdtemp replaces the X's in place, so it needs a string it can write to, and that string
    // then holds the folder's name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

// The environment belongs to the whole process, so programs started later through spawn inherit
// this server as well.
void pointPrintClientsAt(const std::string& socketPath) {
    ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    cupsSetServer(nullptr);  // libcups keeps the server it first read; make it read CUPS_SERVER again
}

std::string privateSpoolerUnavailable() {
    if (::geteuid() != 0)
        return "the private spooler's backend must run as root, and only a root test can make that so";
    // These are the programs the constructor runs; one added there belongs in this list too.
    for (const char* program : {"cupsd", "lpadmin", "cupsenable", "cupsaccept"})
        if (findProgram(program).empty()) return std::string(program) + " is not installed (package cups)";
    if (!fs::is_directory("/usr/lib/cups/daemon")) return "/usr/lib/cups/daemon is missing (package cups-daemon)";
    return {};
}

PrivateSpooler::PrivateSpooler() : folder_(makeTemporaryFolder("diskmag-spooler")) {
    const fs::path root = folder_ / "root", bin = folder_ / "bin", logs = folder_ / "log";
    for (const fs::path& p : {root, bin / "backend", folder_ / "spool", folder_ / "tmp", folder_ / "state",
                              folder_ / "cache", logs, folder_ / "printed"})
        fs::create_directories(p);
    // Removing the folder later deletes these links and not the system folders they lead to.
    for (const char* part : {"daemon", "filter", "monitor", "notifier"})
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / part, bin / part);

    // Called without arguments the backend lists devices: it has none to offer.
    const fs::path backend = bin / "backend" / "testcopy";
    const std::string printed = (folder_ / "printed").string();
    // The data comes from the file named by the sixth argument, or else from standard input. Job 7
    // is written to printed/.7 and renamed to printed/7 when complete; a rename within one folder
    // is a single step, so printout cannot see half a job.
    writeText(backend,
              "#!/bin/sh\n[ $# -eq 0 ] && exit 0\n"
              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"" +
                  printed +
                  "/.$1\" || exit 1\n"
                  "mv \"" +
                  printed + "/.$1\" \"" + printed + "/$1\"\n");
    // With permissions for group or others, cupsd would run the backend as an unprivileged user.
    fs::permissions(backend, fs::perms::owner_all);

    writeText(root / "cups-files.conf",
              "ServerRoot " + root.string() + "\nServerBin " + bin.string() + "\nRequestRoot " +
                  (folder_ / "spool").string() + "\nTempDir " + (folder_ / "tmp").string() + "\nStateDir " +
                  (folder_ / "state").string() + "\nCacheDir " + (folder_ / "cache").string() + "\nAccessLog " +
                  (logs / "access_log").string() + "\nErrorLog " + (logs / "error_log").string() + "\nPageLog " +
                  (logs / "page_log").string() + "\nPrintcap " + (folder_ / "printcap").string() + "\n");
    // Without the open <Location /> even root's lpadmin is refused on the socket.
    writeText(root / "cupsd.conf", "Listen " + socketPath() +
                                       "\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                       "  </Limit>\n</Policy>\n");

    // With -f cupsd stays in the foreground, so the id returned here remains the daemon's and can
    // be waited for and signalled.
    daemon_ = spawn(
        {findProgram("cupsd"), "-f", "-c", (root / "cupsd.conf").string(), "-s", (root / "cups-files.conf").string()},
        logs / "output");
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (daemon_ > 0 && !socketAnswers(socketPath())) {
        int status = 0;
        // Notices a cupsd that has already ended. Setting -1 stops the loop at once and keeps
        // shutDown from signalling an id that has been reaped.
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) daemon_ = -1;
        if (std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::sleep_for(20ms);
    }
    const std::string server = socketPath();
    // The loop may have ended by time-out, so the socket is tried again. The order matters: the
    // queue must exist before it can become the default or be switched on.
    const bool ready =
        daemon_ > 0 && socketAnswers(server) &&
        runToSuccess({findProgram("lpadmin"), "-h", server, "-p", QueueName, "-E", "-v", "testcopy:/", "-m", "raw"},
                     logs / "output") &&
        runToSuccess({findProgram("lpadmin"), "-h", server, "-d", QueueName}, logs / "output") &&
        queueCommand("cupsaccept") && queueCommand("cupsenable");
    if (!ready) {
        // The logs lie in the folder that shutDown deletes, so they are read first. shutDown is
        // called by hand because no destructor runs for an object whose constructor throws.
        const std::string complaint = readText(logs / "output") + readText(logs / "error_log");
        shutDown();
        throw std::runtime_error("the private spooler did not come up:\n" + complaint);
    }
}

PrivateSpooler::~PrivateSpooler() { shutDown(); }

void PrivateSpooler::shutDown() {
    if (daemon_ > 0) {
        ::kill(daemon_, SIGTERM);
        int status = 0;
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        // Zero means cupsd is still running. After five seconds SIGKILL follows, which cannot be
        // ignored, so the blocking wait comes to an end.
        while (::waitpid(daemon_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                ::kill(daemon_, SIGKILL);
                ::waitpid(daemon_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        daemon_ = -1;
    }
    // The error code form reports trouble without throwing, as the destructor comes through here.
    std::error_code error;
    fs::remove_all(folder_, error);
}

bool PrivateSpooler::queueCommand(const char* program) const {
    return runToSuccess({findProgram(program), "-h", socketPath(), QueueName}, folder_ / "log" / "output");
}

std::optional<std::string> PrivateSpooler::printout(int jobId, std::chrono::milliseconds timeOut) const {
    const fs::path file = folder_ / "printed" / std::to_string(jobId);
    const auto giveUp = std::chrono::steady_clock::now() + timeOut;
    while (!fs::exists(file)) {
        // The file is looked for before the clock, so even a time-out of zero returns a printout
        // that is already there.
        if (std::chrono::steady_clock::now() > giveUp) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    return readText(file);
}

std::vector<int> PrivateSpooler::jobStates() const {
    std::vector<int> states;
    http_t* http =
        httpConnect2(socketPath().c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http) return states;
    cups_job_t* jobs = nullptr;
    // No name and a 0 ask for the jobs of all queues and all users, finished ones included.
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, int>> byId;
    for (int i = 0; i < count; ++i) byId.emplace_back(jobs[i].id, jobs[i].state);
    cupsFreeJobs(count, jobs);
    httpClose(http);
    // Pairs sort by id first, and ids rise with time: (8, 3) and (7, 9) come out as states 9, 3.
    std::sort(byId.begin(), byId.end());
    for (const auto& job : byId) states.push_back(job.second);
    return states;
}

SilentSpooler::SilentSpooler(fs::path socketPath) : path_(std::move(socketPath)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("cannot listen on " + path_.string());
    // Started last, when the socket is already listening, so a client can connect as soon as the
    // constructor returns.
    thread_ = std::thread([this] {
        // Kept open until the end, since closing one would tell its client that the conversation
        // is over.
        std::vector<int> connections;
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again when nobody connects; a bare
            // accept would block the destructor's join.
            if (::poll(&ready, 1, 20) == 1) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    connections.push_back(fd);
                    ++accepted_;
                }
            }
        }
        for (int fd : connections) ::close(fd);
    });
}

SilentSpooler::~SilentSpooler() {
    stop_ = true;
    // The thread still polls the listener, so it has to end before the descriptor is closed. The
    // socket's file outlives the descriptor and is removed separately.
    thread_.join();
    ::close(listener_);
    std::error_code error;
    fs::remove(path_, error);
}

}  // namespace testing_support
