// One raw job on the spooler's default destination, sent as plain IPP requests (Create-Job, then one
// Send-Document whose data the writes stream) on a connection of our own. libcups would wait about a
// minute per request on a spooler that accepts and never answers; every wait on this connection asks
// stillInTime instead, so the whole PRINT, from connect to the last response, ends by one deadline.
#include "hosts/cups/cups_printing.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <chrono>
#include <string>

namespace hosts {

namespace {

using Clock = std::chrono::steady_clock;

// The time one PRINT may take. A request sent just before the deadline can still cost libcups's fixed
// one-second wait for "100 Continue" and one poll, so the viewer is held for well under five seconds.
constexpr auto Budget = std::chrono::milliseconds(3000);
constexpr double PollSeconds = 0.2;
constexpr const char* JobTitle = "diskmag";

struct Job {
    http_t* http = nullptr;
    Clock::time_point deadline;
    std::string printerUri;
    std::string resource;
    int id = 0;
};

Job job;

// libcups is loaded at the first PRINT rather than with the program: with the libraries it needs in turn
// (some thirty) it would add a few milliseconds to every start. Its calls, by name:
// clang-format off
#define DISKMAG_CUPS_CALLS(X) \
    X(httpConnect2) X(httpClose) X(httpSetTimeout) X(httpReconnect2) X(httpSeparateURI) X(httpAssembleURIf) \
    X(cupsGetNamedDest) X(cupsGetOption) X(cupsFreeDests) X(cupsUser) X(cupsServer) X(cupsEncryption) \
    X(cupsDoRequest) X(cupsSendRequest) X(cupsWriteRequestData) X(cupsGetResponse) \
    X(ippNewRequest) X(ippAddString) X(ippAddInteger) X(ippAddBoolean) X(ippGetStatusCode) X(ippGetInteger) \
    X(ippFindAttribute) X(ippDelete) X(ippPort)
// clang-format on

struct CupsCalls {
#define DISKMAG_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    DISKMAG_CUPS_CALLS(DISKMAG_CUPS_POINTER)
#undef DISKMAG_CUPS_POINTER
};

// The calls, once libcups is loaded; null while it is not (then no printer answers).
const CupsCalls* cups = nullptr;

const CupsCalls* loadCups() {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static CupsCalls calls;
    bool all = true;
#define DISKMAG_CUPS_LOOKUP(name) \
    all = all && (calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, #name))) != nullptr;
    DISKMAG_CUPS_CALLS(DISKMAG_CUPS_LOOKUP)
#undef DISKMAG_CUPS_LOOKUP
    if (all) return &calls;
    dlclose(library);  // a libcups without every call: the next PRINT tries again
    return nullptr;
}

class CupsPrinting final : public PrintBackend {
public:
    bool open() override;
    bool write(const uint8_t* bytes, uint32_t count) override;
    bool close() override;
    void abandon() override;
};

int msLeft() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// libcups calls this each time a wait on the connection passes PollSeconds: go on waiting or give up.
int stillInTime(http_t*, void*) { return msLeft() > 0; }

void dropJob() {
    if (job.http) cups->httpClose(job.http);
    job = Job{};
}

// The destination a user's "lp" would print to: $LPDEST/$PRINTER, lpoptions, else the server's default.
bool findDefaultPrinter() {
    cups_dest_t* dest = cups->cupsGetNamedDest(job.http, nullptr, nullptr);
    if (!dest) return false;
    const char* uri = cups->cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (uri && cups->httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host,
                                     sizeof host, &port, resource, sizeof resource) >= HTTP_URI_STATUS_OK) {
        job.printerUri = uri;
        job.resource = resource;
    } else {
        char assembled[1024];
        cups->httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost",
                               cups->ippPort(), "/printers/%s", dest->name);
        job.printerUri = assembled;
        job.resource = std::string("/printers/") + dest->name;
    }
    cups->cupsFreeDests(1, dest);
    return true;
}

ipp_t* newRequest(ipp_op_t operation) {
    ipp_t* request = cups->ippNewRequest(operation);
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, job.printerUri.c_str());
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups->cupsUser());
    if (job.id != 0) cups->ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.id);
    return request;
}

bool succeeded(ipp_t* response) {
    const bool ok = response && cups->ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    cups->ippDelete(response);
    return ok;
}

bool createJob() {
    ipp_t* request = newRequest(IPP_OP_CREATE_JOB);
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, JobTitle);
    ipp_t* response = cups->cupsDoRequest(job.http, request, job.resource.c_str());
    if (response && cups->ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        job.id = cups->ippGetInteger(cups->ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0);
    cups->ippDelete(response);
    return job.id > 0;
}

// Sends the request line and attributes of the one document; the bytes follow as its chunked data.
bool startDocument() {
    ipp_t* request = newRequest(IPP_OP_SEND_DOCUMENT);
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
    cups->ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    const http_status_t status = cups->cupsSendRequest(job.http, request, job.resource.c_str(), CUPS_LENGTH_VARIABLE);
    cups->ippDelete(request);
    return status == HTTP_STATUS_CONTINUE;
}

// A job the spooler holds but will not complete is cancelled on a fresh connection while time is left;
// otherwise the spooler drops it by itself once its wait for the missing document runs out.
void cancelJob() {
    if (job.id > 0 && msLeft() > 0 && cups->httpReconnect2(job.http, msLeft(), nullptr) == 0)
        succeeded(cups->cupsDoRequest(job.http, newRequest(IPP_OP_CANCEL_JOB), job.resource.c_str()));
    dropJob();
}

}  // namespace

bool CupsPrinting::open() {
    if (!cups) cups = loadCups();
    if (!cups) return false;
    dropJob();
    job.deadline = Clock::now() + Budget;
    job.http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC, cups->cupsEncryption(), 1,
                                  msLeft(), nullptr);
    if (!job.http) return false;
    cups->httpSetTimeout(job.http, PollSeconds, stillInTime, nullptr);
    if (!findDefaultPrinter() || msLeft() == 0 || !createJob()) {
        dropJob();
        return false;
    }
    if (msLeft() == 0 || !startDocument()) {
        cancelJob();
        return false;
    }
    return true;
}

bool CupsPrinting::write(const uint8_t* bytes, uint32_t count) {
    if (!job.http) return false;
    if (count == 0) return true;
    return cups->cupsWriteRequestData(job.http, reinterpret_cast<const char*>(bytes), count) == HTTP_STATUS_CONTINUE;
}

bool CupsPrinting::close() {
    if (!job.http) return false;
    if (!succeeded(cups->cupsGetResponse(job.http, job.resource.c_str()))) {
        cancelJob();
        return false;
    }
    dropJob();
    return true;
}

void CupsPrinting::abandon() {
    if (job.http) cancelJob();
}

PrintBackend& cupsPrinting() {
    static CupsPrinting printing;
    return printing;
}

}  // namespace hosts
