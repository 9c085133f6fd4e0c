#pragma once
// The Words page: the topic's pictures on a grid; a click says the word and shows
// its caption over the picture. Also the grid layout shared with Quiz and Puzzle,
// the caption replay, and the Shuffle and Captions options.

#include <array>

namespace lirabel {

class MainForm;
class Module1;

struct SlotPosition {
    int left = 0, top = 0;
};

// The designed grid for 7, 8, 9, 10 and 12 words; for other counts, rows of at
// most four centred on the page. Returns false for a slot beyond the count.
bool gridSlot(int wordCount, int slot, SlotPosition &out);
// Picture width in twips for counts without a designed width (none for 7..10, 12).
int genericPictureWidth(int wordCount);

class WordsPage {
public:
    explicit WordsPage(MainForm &form);

    void ArrangePictures();
    void ComputeSlotPosition(int slot);
    void Start();
    void Picture1_Click(int i);
    void Label_Click();
    void mnuShuffle_Click();
    void mnuCaptions_Click();

    std::array<int, 12> PictureSlot{};
    std::array<int, 12> SlotLeft{};
    std::array<int, 12> SlotTop{};
    // The picture or box clicked last; Puzzle and Sentences set it too.
    int LastClickedPicture = 0;

private:
    void placeCaptionOverPicture(int i, bool corrected);

    MainForm &f;
    Module1 &m;
};

} // namespace lirabel
