// The virtual clock and its schedule.
#include "hosts/headless/headless_host.h"

#include <algorithm>

namespace platform {

void HeadlessHost::schedule(uint64_t atMicroseconds, Action action) {
    actions_.emplace(atMicroseconds * 1000, std::move(action));
}

void HeadlessHost::addFrameObserver(FrameObserver observer) { frameObservers_.push_back(std::move(observer)); }

void HeadlessHost::waitRetrace() { advanceTo(frameStartNs(nextFrame()), false); }

void HeadlessHost::waitInput() { advanceTo(frameStartNs(nextFrame()), true); }

void HeadlessHost::advanceTo(uint64_t targetNs, bool stopAtAction) {
    for (;;) {
        const uint64_t frameNs = frameStartNs(nextFrame());
        const bool actionFirst = !actions_.empty() && actions_.begin()->first <= frameNs && actions_.begin()->first <= targetNs;
        if (actionFirst) {
            auto first = actions_.begin();
            nowNs_ = std::max(nowNs_, first->first);
            Action action = std::move(first->second);
            actions_.erase(first);
            action();
            if (stopAtAction) return;
            continue;
        }
        if (frameNs > targetNs) {
            nowNs_ = targetNs;
            return;
        }
        nowNs_ = frameNs;
        const uint64_t frame = nextFrame() - 1;
        if (frame != lastFrameSeen_) {
            lastFrameSeen_ = frame;
            for (auto& observer : frameObservers_) observer(frame);
        }
        if (nowNs_ >= targetNs) return;
    }
}

}  // namespace platform
