// The headless machine: no window, and a virtual clock that moves only while the program waits. Whatever is scheduled
// (input, pictures, a close request) happens at its virtual time inside the wait that passes it, so runs are exactly
// repeatable.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "hosts/host.h"

namespace hosts {

class HeadlessHost : public Host {
public:
    using Action = std::function<void()>;
    using FrameObserver = std::function<void(uint64_t frameNumber)>;

    // Runs the action when the clock reaches the time; actions of the same time run in the order given.
    void schedule(uint64_t atMicroseconds, Action action);
    // Called once for every refresh from the first (at time 0) on, in order, when a wait reaches its
    // start: after the actions due by then, before the program goes on.
    void addFrameObserver(FrameObserver observer);
    // Runs the actions scheduled for time 0 at once: they happen before the program starts.
    void runActionsAtStart();
    void requestClose() { closeRequested_ = true; }

    void waitRetrace() override;
    void waitInput() override;
    uint64_t nowMicroseconds() const override { return nowNs_ / 1000; }
    bool closeRequested() const override { return closeRequested_; }

    // Rounded up, so that the clock at a frame start counts as in that frame.
    static uint64_t frameStartNs(uint64_t frame) { return (frame * 1'000'000'000ull + RefreshHz - 1) / RefreshHz; }

private:
    // Moves the clock to the given time, running every action and refresh on the way.
    void advanceTo(uint64_t targetNs, bool stopAtAction);
    uint64_t nextFrame() const { return nowNs_ * RefreshHz / 1'000'000'000ull + 1; }
    void observeFrame();

    uint64_t nowNs_ = 0;
    uint64_t nextObservedFrame_ = 0;
    bool closeRequested_ = false;
    std::multimap<uint64_t, Action> actions_;
    std::vector<FrameObserver> frameObservers_;
};

}  // namespace hosts
