/*
 * Keeps the Memory rules in plain arrays. deal puts nine distinct words in slots 0..8 with copies
 * nine slots on, then gives each of the 18 boxes its own slot. first_ and second_ mark the open
 * boxes and are -1 when none is open; open does no checks, so callers ask mayOpen first.
 */
#include "activities/memoryboard.h"

#include <algorithm>

#include "platform/random.h"

namespace lirabel {

void MemoryBoard::deal(int words, RandomSource &random) {
    // Fewer than nine words are raised to nine and more than twelve cut to twelve. A draw is
    // redrawn while it repeats a word already in an earlier slot.
    words = std::clamp(words, Pairs, 12);
    for (int i = 0; i < Pairs; ++i) {
        int w;
        do {
            w = random.below(words);
        } while (std::find(slotWord_.begin(), slotWord_.begin() + i, w) != slotWord_.begin() + i);
        slotWord_[at(i)] = static_cast<qint16>(w);
        slotWord_[at(i + Pairs)] = static_cast<qint16>(w);
    }
    for (int b = 0; b < Boxes; ++b) {
        found_[at(b)] = false;
        int s;
        do {
            s = random.below(Boxes);
        } while (std::find(boxSlot_.begin(), boxSlot_.begin() + b, s) != boxSlot_.begin() + b);
        boxSlot_[at(b)] = static_cast<qint16>(s);
    }
    first_ = -1;
    second_ = -1;
}

bool MemoryBoard::mayOpen(int box) const {
    return box >= 0 && box < Boxes && !found_[at(box)] && box != first_ && second_ < 0;
}

bool MemoryBoard::open(int box) {
    if (first_ < 0) {
        first_ = box;
        return false;
    }
    second_ = box;
    return true;
}

bool MemoryBoard::openPairMatches() const {
    if (first_ < 0 || second_ < 0)
        return false;
    const int a = boxSlot_[at(first_)], b = boxSlot_[at(second_)];
    // Slots s and s + 9 share a word, so boxes on slots 3 and 12 match, while slots 3 and 4 do
    // not.
    return a == b + Pairs || b == a + Pairs;
}

void MemoryBoard::keepOpenPair() {
    found_[at(first_)] = true;
    found_[at(second_)] = true;
    first_ = -1;
    second_ = -1;
}

int MemoryBoard::keepSecondOpen() {
    const int closing = first_;
    first_ = second_;
    second_ = -1;
    return closing;
}

void MemoryBoard::closeBoth() {
    first_ = -1;
    second_ = -1;
}

int MemoryBoard::settleWinner(int score1, int score2) {
    lastWinner_ = score1 > score2 ? 1 : 2;
    return lastWinner_;
}

} // namespace lirabel
