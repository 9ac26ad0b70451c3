#pragma once
// The places reached by jumps, for "Назад" and "Вперед". 256 slots: slot 0
// holds the place shown at start-up, slots 1..255 are used in turn as a ring.
// The record only grows: a jump after steps back goes after the last
// recorded place, so going back passes through the places stepped over.
#include <array>
#include <cstdint>
#include <optional>

#include "core/scripture_text.h"

namespace kelvora {

class NavigationHistory {
public:
    static constexpr int kSlots = 256;

    // Start-up: nothing recorded, slot 0 := the place shown first.
    void reset(TextPosition startPlace);

    // A jump the reader can come back to: back steps to 0, then push.
    void record(TextPosition place);
    void push(TextPosition place);

    // The place to show after a step, or nothing when there is no step.
    std::optional<TextPosition> stepBack();
    std::optional<TextPosition> stepForward();

    TextPosition at(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    int count() const { return count_; }
    int backSteps() const { return backSteps_; }

private:
    std::array<TextPosition, kSlots> slots_{};
    std::uint8_t count_ = 0;
    std::uint8_t backSteps_ = 0;
};

}  // namespace kelvora
