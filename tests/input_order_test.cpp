// The input order without a host: which events a wait hands on, which it holds back, and that a press the
// machine does not see (the window's own keys) lets its release through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/input_order.h"

namespace {

struct TestEvent {
    char key;  // a letter for a key, '*' for a pointer event
    bool pressed = false;
    bool seen = true;  // the machine sees it; a host's own key is not seen
    std::string name() const { return key == '*' ? "*" : std::string(1, key) + (pressed ? "+" : "-"); }
};

hosts::KeyEdge edgeOf(const TestEvent& event) {
    if (event.key == '*') return {};
    if (!event.pressed) return {hosts::KeyEdge::Kind::Release, event.key};
    return event.seen ? hosts::KeyEdge{hosts::KeyEdge::Kind::Press, event.key} : hosts::KeyEdge{};
}

struct InputOrderCase {
    const char* name;
    std::vector<std::vector<TestEvent>> arrivingInWait;
    std::vector<std::string> handedOnInWait;  // the events each wait hands on, held-back ones first
};

class InputOrderRule : public ::testing::TestWithParam<InputOrderCase> {};

TEST_P(InputOrderRule, HandsOnOneReleaseAWaitAndHoldsBackWhatFollows) {
    const InputOrderCase& c = GetParam();
    hosts::InputOrder<TestEvent> order(edgeOf);
    std::string handedOn;
    const auto handle = [&handedOn](const TestEvent& event) {
        handedOn += event.name() + " ";
        return event.seen;
    };
    for (size_t wait = 0; wait < c.handedOnInWait.size(); ++wait) {
        SCOPED_TRACE("wait " + std::to_string(wait));
        handedOn.clear();
        order.beginWait(handle);
        if (wait < c.arrivingInWait.size())
            for (const TestEvent& event : c.arrivingInWait[wait]) order.deliver(event, handle);
        EXPECT_EQ(handedOn, c.handedOnInWait[wait]);
    }
    EXPECT_FALSE(order.holdsBack());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputOrderRule,
    ::testing::Values(
        InputOrderCase{"TapAndPointer", {{{'a', true}, {'a', false}, {'*'}}}, {"a+ ", "a- ", "* ", ""}},
        InputOrderCase{"TwoTapsOfOneKey",
                       {{{'a', true}, {'a', false}, {'a', true}, {'a', false}}},
                       {"a+ ", "a- ", "a+ ", "a- ", ""}},
        InputOrderCase{"ReleaseThenPressOfOneKeyInOneWait",
                       {{{'a', true}}, {{'a', false}, {'a', true}}, {{'a', false}}},
                       {"a+ ", "a- ", "a+ ", "a- ", ""}},
        InputOrderCase{
            "ReleaseOfAnEarlierPress", {{{'a', true}}, {{'a', false}, {'b', true}}}, {"a+ ", "a- ", "b+ ", ""}},
        InputOrderCase{"PressesWithoutReleasesGoTogether", {{{'a', true}, {'b', true}, {'*'}}}, {"a+ b+ * ", ""}},
        InputOrderCase{"PressTheMachineDoesNotSee", {{{'e', true, false}, {'e', false}, {'*'}}}, {"e+ e- ", "* ", ""}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InputOrderRule, TellsWhetherWhatItHandedOnWasInput) {
    hosts::InputOrder<TestEvent> order(edgeOf);
    const auto handle = [](const TestEvent& event) { return event.seen; };
    EXPECT_FALSE(order.deliver({'e', true, false}, handle));
    EXPECT_TRUE(order.deliver({'a', true}, handle));
    EXPECT_FALSE(order.deliver({'a', false}, handle));  // held back
    EXPECT_TRUE(order.holdsBack());
    EXPECT_TRUE(order.beginWait(handle));
    EXPECT_FALSE(order.beginWait(handle));
}

}  // namespace
