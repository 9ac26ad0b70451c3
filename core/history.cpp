/*
 * Stores jump targets in a ring whose write index wraps from 255 to 1, keeping slot 0 for the
 * start place; steps move an offset back from that index.
 */
#include "core/history.h"

namespace kelvora {

void NavigationHistory::reset(TextPosition startPlace) {
    slots_.fill(0);
    slots_[0] = startPlace;
    count_ = 0;
    backSteps_ = 0;
}

void NavigationHistory::push(TextPosition place) {
    count_ = count_ == kSlots - 1 ? 1 : count_ + 1;
    slots_[count_] = place;
}

void NavigationHistory::record(TextPosition place) {
    backSteps_ = 0;
    push(place);
}

std::optional<TextPosition> NavigationHistory::stepBack() {
    if (backSteps_ == count_) return std::nullopt;
    ++backSteps_;
    // With count_ 3, the first step back shows slot 2 and the third shows slot 0, the start place.
    return at(count_ - backSteps_);
}

std::optional<TextPosition> NavigationHistory::stepForward() {
    if (backSteps_ == 0) return std::nullopt;
    --backSteps_;
    return at(count_ - backSteps_);
}

}  // namespace kelvora
