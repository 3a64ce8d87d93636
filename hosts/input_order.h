// The order in which a host hands its input events to the machine. The program looks at its key latch once
// a wait, so a wait hands on at most one key release and holds back every event after it to the next wait:
// a release that came in the same wait as its press (a synthetic or remote keystroke) would hide the press,
// and a press after a release would hide the release from the program's wait for it (a key typed twice
// quickly would count once). Held-back events reach the program later, in the order they came.
#pragma once

#include <algorithm>
#include <deque>
#include <vector>

namespace hosts {

// What an event is to the input order: a press of a key that the machine sees, a release, or neither.
struct KeyEdge {
    enum class Kind { None, Press, Release };
    Kind kind = Kind::None;
    int key = 0;  // host scancode
};

// Event is the host's own event type; edgeOf tells of each event what it is to the order. A handler is
// the host's own: it takes one event to the machine and returns true when it was input for the program.
template <typename Event>
class InputOrder {
public:
    using EdgeOf = KeyEdge (*)(const Event&);
    explicit InputOrder(EdgeOf edgeOf) : edgeOf_(edgeOf) {}

    // Starts a wait: forgets the last wait's keys and hands on the held-back events up to one that must
    // wait again. True when any of them was input.
    template <typename Handler>
    bool beginWait(Handler&& handle) {
        pressedThisWait_.clear();
        releasedThisWait_ = false;
        bool input = false;
        while (!heldBack_.empty() && !mustWait(heldBack_.front())) {
            input = handleNow(heldBack_.front(), handle) || input;
            heldBack_.pop_front();
        }
        return input;
    }

    // Handles the event, or holds it back to a later wait with every event after it; true when it was
    // handled and was input.
    template <typename Handler>
    bool deliver(const Event& event, Handler&& handle) {
        if (heldBack_.empty() && !mustWait(event)) return handleNow(event, handle);
        heldBack_.push_back(event);
        return false;
    }

    bool holdsBack() const { return !heldBack_.empty(); }

private:
    template <typename Handler>
    bool handleNow(const Event& event, Handler& handle) {
        const bool input = handle(event);
        const KeyEdge edge = edgeOf_(event);
        if (edge.kind == KeyEdge::Kind::Press) pressedThisWait_.push_back(edge.key);
        if (edge.kind == KeyEdge::Kind::Release) releasedThisWait_ = true;
        return input;
    }

    // After a release, or for a release that would meet its press in this wait.
    bool mustWait(const Event& event) const {
        if (releasedThisWait_) return true;
        const KeyEdge edge = edgeOf_(event);
        return edge.kind == KeyEdge::Kind::Release &&
               std::find(pressedThisWait_.begin(), pressedThisWait_.end(), edge.key) != pressedThisWait_.end();
    }

    EdgeOf edgeOf_;
    std::vector<int> pressedThisWait_;
    bool releasedThisWait_ = false;
    std::deque<Event> heldBack_;
};

}  // namespace hosts
