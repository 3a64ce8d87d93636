// The virtual clock and its schedule.
#include "hosts/headless/headless_host.h"

#include <algorithm>

namespace hosts {

// Runs scheduled actions and refresh observers in order of virtual time. Both waits aim at the
// next refresh start, and advanceTo repeatedly takes the earlier of the first action and the next
// unobserved refresh, the action winning a tie. Keys are nanoseconds, and the multimap keeps equal
// times in insertion order.
void HeadlessHost::schedule(uint64_t atMicroseconds, Action action) {
    actions_.emplace(atMicroseconds * 1000, std::move(action));
}

void HeadlessHost::addFrameObserver(FrameObserver observer) { frameObservers_.push_back(std::move(observer)); }

void HeadlessHost::waitRetrace() { advanceTo(frameStartNs(nextFrame()), false); }

void HeadlessHost::waitInput() { advanceTo(frameStartNs(nextFrame()), true); }

void HeadlessHost::advanceTo(uint64_t targetNs, bool stopAtAction) {
    for (;;) {
        const uint64_t frameNs = frameStartNs(nextObservedFrame_);
        const bool actionFirst =
            !actions_.empty() && actions_.begin()->first <= frameNs && actions_.begin()->first <= targetNs;
        if (actionFirst) {
            auto first = actions_.begin();
            // An action scheduled for a time already past runs now, without turning the clock
            // back.
            nowNs_ = std::max(nowNs_, first->first);
            Action action = std::move(first->second);
            // Taken out before it runs, so the action may itself schedule others.
            actions_.erase(first);
            action();
            if (!stopAtAction) continue;
            // The refresh that starts at this moment shows the screen as the action found it.
            if (nowNs_ == frameNs) observeFrame();
            return;
        }
        if (frameNs > targetNs) {
            nowNs_ = targetNs;
            return;
        }
        nowNs_ = frameNs;
        observeFrame();
        if (nowNs_ >= targetNs) return;
    }
}

void HeadlessHost::runActionsAtStart() {
    // The clock stays at 0 and no observer is called; time-0 actions added by a running one are
    // run too.
    while (!actions_.empty() && actions_.begin()->first == 0) {
        Action action = std::move(actions_.begin()->second);
        actions_.erase(actions_.begin());
        action();
    }
}

void HeadlessHost::observeFrame() {
    const uint64_t frame = nextObservedFrame_++;
    for (auto& observer : frameObservers_) observer(frame);
}

}  // namespace hosts
