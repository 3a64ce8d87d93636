/*
 * Writes narration of each view change under the clock's virtual time, keeping quiet about write
 * errors until close().
 */
#include "speech_log.h"

namespace replay {

SpeechLog::SpeechLog(const hosts::HeadlessHost& clock, const std::string& path)
    : clock_(clock), file_(std::fopen(path.c_str(), "w")) {}

SpeechLog::~SpeechLog() { close(); }

void SpeechLog::viewChanged(const hosts::ShownView& view) {
    if (!file_) return;
    const auto ms = static_cast<unsigned long long>(clock_.nowMicroseconds() / 1000);
    for (const std::string& utterance : narration_.utterances(view))
        std::fprintf(file_, "%llu %s\n", ms, utterance.c_str());
}

// The stream's error flag must be read before fclose() ends it. Nulling file_ makes a second call,
// or the destructor's, harmless.
bool SpeechLog::close() {
    if (!file_) return true;
    const bool written = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed;
}

}  // namespace replay
