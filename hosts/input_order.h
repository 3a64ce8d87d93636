// The order in which a host hands its input events to the machine. A key release that comes in the same
// wait as its press (a synthetic or remote keystroke) is held back to the next wait, so that the program
// sees the press at least once, as it would a real one; the events after it are held back too, so that
// all reach the program in the order they came.
#pragma once

#include <algorithm>
#include <deque>
#include <vector>

namespace platform {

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

    // Starts a wait: forgets the last wait's presses and hands on the held-back events up to one that
    // would meet its press again in this wait. True when any of them was input.
    template <typename Handler>
    bool beginWait(Handler&& handle) {
        pressedThisWait_.clear();
        bool input = false;
        while (!heldBack_.empty() && !meetsItsPress(heldBack_.front())) {
            input = handleNow(heldBack_.front(), handle) || input;
            heldBack_.pop_front();
        }
        return input;
    }

    // Handles the event, or holds it back to a later wait with every event after it; true when it was
    // handled and was input.
    template <typename Handler>
    bool deliver(const Event& event, Handler&& handle) {
        if (heldBack_.empty() && !meetsItsPress(event)) return handleNow(event, handle);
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
        return input;
    }

    bool meetsItsPress(const Event& event) const {
        const KeyEdge edge = edgeOf_(event);
        return edge.kind == KeyEdge::Kind::Release &&
               std::find(pressedThisWait_.begin(), pressedThisWait_.end(), edge.key) != pressedThisWait_.end();
    }

    EdgeOf edgeOf_;
    std::vector<int> pressedThisWait_;
    std::deque<Event> heldBack_;
};

}  // namespace platform
