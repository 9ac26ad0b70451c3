/*
 * Tests NavigationHistory, a ring of visited text positions. reset sets the starting place, record
 * adds a jump, and stepBack or stepForward return the next place, or nothing at either end.
 */
#include "core/history.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora {
namespace {

// Steps back until nothing is left, collecting the positions in the order visited.
std::vector<TextPosition> walkBack(NavigationHistory& h) {
    std::vector<TextPosition> seen;
    while (auto p = h.stepBack()) seen.push_back(*p);
    return seen;
}

std::vector<TextPosition> walkForward(NavigationHistory& h) {
    std::vector<TextPosition> seen;
    while (auto p = h.stepForward()) seen.push_back(*p);
    return seen;
}

}  // namespace

TEST(NavigationHistory, NothingToStepAtStart) {
    NavigationHistory h;
    h.reset(500);
    EXPECT_FALSE(h.stepBack());
    EXPECT_FALSE(h.stepForward());
    EXPECT_EQ(h.at(0), 500);
}

TEST(NavigationHistory, BackAndForthThroughJumps) {
    NavigationHistory h;
    h.reset(7);
    h.record(100);
    EXPECT_EQ(walkBack(h), (std::vector<TextPosition>{7}));
    EXPECT_EQ(walkForward(h), (std::vector<TextPosition>{100}));

    h.reset(0);
    h.record(1);  // A
    h.record(2);  // B
    h.record(3);  // C
    EXPECT_EQ(walkBack(h), (std::vector<TextPosition>{2, 1, 0}));
    EXPECT_EQ(walkForward(h), (std::vector<TextPosition>{1, 2, 3}));
}

// Recording after stepping back keeps the forward places. The new place goes after all of them,
// and the back count returns to zero.
TEST(NavigationHistory, JumpAfterStepsBackKeepsThePlacesSteppedOver) {
    NavigationHistory h;
    h.reset(0);
    h.record(1);
    h.record(2);
    h.record(3);
    h.stepBack();
    EXPECT_EQ(h.stepBack(), 1);
    h.record(4);  // D
    EXPECT_EQ(h.backSteps(), 0);
    EXPECT_EQ(walkBack(h), (std::vector<TextPosition>{3, 2, 1, 0}));
}

// After 255 recorded places, the next one wraps to slot 1 and count restarts at 1. Slot 2 still
// holds 20 from the second jump, yet stepping back reaches only the reset place in slot 0.
TEST(NavigationHistory, The256thPlaceGoesToSlotOne) {
    NavigationHistory h;
    h.reset(42);
    for (int i = 1; i <= 255; ++i) h.record(i * 10);
    EXPECT_EQ(h.count(), 255);
    h.record(9999);
    EXPECT_EQ(h.count(), 1);
    EXPECT_EQ(h.at(1), 9999);
    EXPECT_EQ(h.at(2), 20);
    EXPECT_EQ(walkBack(h), (std::vector<TextPosition>{42}));
}

}  // namespace kelvora
