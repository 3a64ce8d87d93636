// --speech FILE: what speech would say in the run, one utterance a line after its virtual time in
// milliseconds ("1250 Editorial, Vexel, 2 of 17"), as the desktop's speech would say it.
#pragma once

#include <cstdio>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/narration.h"
#include "hosts/view_mirror.h"

namespace replay {

class SpeechLog : public hosts::ViewMirror {
public:
    SpeechLog(const hosts::HeadlessHost& clock, const std::string& path);
    ~SpeechLog() override;
    SpeechLog(const SpeechLog&) = delete;
    SpeechLog& operator=(const SpeechLog&) = delete;

    bool opened() const { return file_ != nullptr; }
    void viewChanged(const hosts::ShownView& view) override;
    // Closes the file; false when a line could not be written.
    bool close();

private:
    const hosts::HeadlessHost& clock_;
    std::FILE* file_;
    hosts::Narration narration_;
};

}  // namespace replay
