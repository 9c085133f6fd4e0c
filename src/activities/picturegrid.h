#pragma once
// Where pictures stand on a page: a rule gives the place of each slot for a count
// of pictures, and a grid puts picture i into slot PictureSlot[i], in their order
// or at random. Words, Quiz, Puzzle and Sentences each keep a grid of their own.

#include <array>
#include <span>

namespace lirabel {

class PictureBox;
class RandomSource;

struct SlotPosition {
    int left = 0, top = 0;
};

// The place of a slot for `count` pictures; false for a slot without a place.
using SlotRule = bool (*)(int count, int slot, SlotPosition &out);

// The designed grid for 7, 8, 9, 10 and 12 words; for other counts, rows of at
// most four centred on the page. Returns false for a slot beyond the count.
bool gridSlot(int wordCount, int slot, SlotPosition &out);
// Picture width in twips for counts without a designed width (none for 7..10, 12).
int genericPictureWidth(int wordCount);

// The width in twips of the word pictures of a topic of `wordCount` words, on the
// Words page or in the Puzzle's boxes; 0 for none.
int wordPictureWidth(int wordCount, bool narrowTopic);

// A uniformly random order of 0..n-1 in out[0..n-1]: each place is drawn among
// all n and drawn again while the value is already taken.
void drawRandomOrder(RandomSource &random, int n, std::array<int, 12> &out);

class PictureGrid {
public:
    explicit PictureGrid(SlotRule rule) : rule_(rule) {}

    // Slots for the first n boxes (at random, or box i in slot i), then each box
    // moved to its slot and shown.
    void arrange(std::span<PictureBox *const> boxes, int n, bool atRandom, RandomSource &random);
    // Fills SlotLeft and SlotTop of one slot for `count` pictures.
    void ComputeSlotPosition(int count, int slot);

    std::array<int, 12> PictureSlot{};
    std::array<int, 12> SlotLeft{};
    std::array<int, 12> SlotTop{};

private:
    SlotRule rule_;
};

} // namespace lirabel
