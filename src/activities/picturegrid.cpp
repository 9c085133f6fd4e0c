/*
 * Places pictures on a page, in twips. gridSlot looks a slot up in the designed layouts or builds
 * centred rows, and the width functions pick the picture width those rows assume. PictureGrid
 * draws an order of slots, asks its rule for each slot's place and moves each box there. SlotLeft
 * and SlotTop change only for slots the rule accepts.
 */
#include "activities/picturegrid.h"

#include <algorithm>

#include "activities/frame.h"
#include "core/widgets.h"
#include "platform/random.h"

namespace lirabel {

namespace {

constexpr int RowTops[3] = {300, 3120, 5940};

// Lefts of the designed layouts, row by row.
struct Designed {
    int count;
    int rows[3][4];
    int perRow[3];
};
// Each entry holds the word count, the lefts of each row and how many lefts each row uses. Counts
// not listed fall through to the generic rows.
constexpr Designed DesignedGrids[] = {
    {7, {{2790, 7410}, {480, 5100, 9720}, {2790, 7410}}, {2, 3, 2}},
    {8, {{480, 5100, 9720}, {480, 5100, 9720}, {480, 9720}}, {3, 3, 2}},
    {9, {{480, 5100, 9720}, {480, 5100, 9720}, {480, 5100, 9720}}, {3, 3, 3}},
    {10, {{1995, 5520, 9340}, {285, 3795, 7300, 10840}, {1995, 5520, 9340}}, {3, 4, 3}},
    {12, {{285, 3795, 7300, 10840}, {285, 3795, 7300, 10840}, {285, 3795, 7300, 10840}}, {4, 4, 4}},
};

} // namespace

int genericPictureWidth(int wordCount) {
    // Four pictures to a row only fit at the narrow width.
    return (wordCount == 4 || wordCount > 8) ? 2820 : 3750;
}

int wordPictureWidth(int wordCount, bool narrowTopic) {
    if (wordCount >= 7 && wordCount <= 9)
        return narrowTopic ? 2820 : 3750;
    if (wordCount == 10 || wordCount == 12)
        return 2820;
    // No designed width: the one that lets the generic rows fit the page.
    return wordCount > 0 ? genericPictureWidth(wordCount) : 0;
}

bool gridSlot(int wordCount, int slot, SlotPosition &out) {
    if (slot < 0 || slot >= wordCount || wordCount > 12)
        return false;
    for (const Designed &d : DesignedGrids) {
        if (d.count != wordCount)
            continue;
        // The slot is walked row by row. For 7 words, slot 3 passes the two of row 0 and lands as
        // 1 in row 1, giving left 5100 and top 3120.
        int s = slot;
        for (int row = 0; row < 3; ++row) {
            if (s < d.perRow[row]) {
                out = {d.rows[row][s], RowTops[row]};
                return true;
            }
            s -= d.perRow[row];
        }
        return false;
    }
    // No designed layout: rows of at most four, as even as they can be, each
    // centred; one row sits in the middle of the page.
    const int rows = (wordCount + 3) / 4;
    const int width = genericPictureWidth(wordCount);
    const int gap = width == 2820 ? 690 : 870;
    int s = slot;
    for (int row = 0; row < rows; ++row) {
        // Rows share the count as evenly as they can, with earlier rows taking the remainder: 11
        // words give rows of 4, 4 and 3, and 5 words give 3 and 2.
        const int inRow = wordCount / rows + (row < wordCount % rows ? 1 : 0);
        if (s < inRow) {
            const int total = inRow * width + (inRow - 1) * gap;
            // For 5 words the width is 3750 and the gap 870. Slot 4 is second in a row of two
            // spanning 8370, so it sits 4620 right of that row's centred start.
            out.left = (PageWidth - total) / 2 + s * (width + gap);
            out.top = rows == 1 ? RowTops[1] : RowTops[row];
            return true;
        }
        s -= inRow;
    }
    return false;
}

void drawRandomOrder(RandomSource &random, int n, std::array<int, 12> &out) {
    n = std::clamp(n, 0, 12);
    for (int i = 0; i < n; ++i) {
        bool taken;
        do {
            // This is rejection drawing. An n of 0 leaves out untouched, and places from n on keep
            // what they held.
            out[i] = random.below(n);
            taken = std::find(out.begin(), out.begin() + i, out[i]) != out.begin() + i;
        } while (taken);
    }
}

void PictureGrid::ComputeSlotPosition(int count, int slot) {
    SlotPosition p;
    // A slot the rule refuses keeps its old SlotLeft and SlotTop.
    if (slot < 0 || slot >= 12 || !rule_(count, slot, p))
        return;
    SlotLeft[slot] = p.left;
    SlotTop[slot] = p.top;
}

void PictureGrid::arrange(std::span<PictureBox *const> boxes, int n, bool atRandom, RandomSource &random) {
    // Boxes from n on are neither moved nor hidden here.
    n = std::clamp(n, 0, static_cast<int>(std::min<std::size_t>(boxes.size(), 12)));
    if (atRandom) {
        drawRandomOrder(random, n, PictureSlot);
    } else {
        for (int i = 0; i < n; ++i)
            PictureSlot[i] = i;
    }
    for (int i = 0; i < n; ++i) {
        ComputeSlotPosition(n, PictureSlot[i]);
        boxes[i]->setTopTwips(SlotTop[PictureSlot[i]]);
        boxes[i]->setLeftTwips(SlotLeft[PictureSlot[i]]);
        boxes[i]->show();
    }
}

} // namespace lirabel
