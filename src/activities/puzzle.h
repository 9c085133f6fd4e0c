#pragma once
// The Puzzle: each picture of the topic is a jigsaw of twelve pieces of which only
// a few are in place; the rest lie under covers
// (green; grey in the colours topic). A click on a puzzle puts all
// its pieces in place one after the other, then the answer is judged. Also the
// pieces dialog (Options, Puzzle) that sets how many pieces a series starts with.

#include <array>

#include "activities/activity.h"
#include "activities/jigsaw.h"
#include "activities/picturegrid.h"
#include "activities/questioncycle.h"
#include "activities/quiz.h"

namespace lirabel {

class JigsawBox;
class PictureBox;
class WordsPage;

class Puzzle : public ActivityUnit, private WordQuestions {
public:
    Puzzle(Frame &frame, WordsPage &words, QuestionCycle &cycle);

    void start() override { mnuPuzzle_Click(); }
    void topicLoaded() override;
    // Shown at another scale: the word pictures as read again for it.
    void fitChanged() override { showPictures(); }
    void replayCaption() override { cycle.replayQuestion(); }
    bool showCaptionAgain() override { return showWordCaptionAgain(); }
    bool drives(const void *owner) const override { return ActivityUnit::drives(owner) || owner == &cycle; }

    void mnuPuzzle_Click();
    void ArrangePuzzle();
    // A click on a cover or an outline of box i / 12.
    void Cover_Click(int i);
    void Piece_Click(int i) { Cover_Click(i); }
    // Covers again the pieces of box k that were not open before the click.
    void CoverAgain(int k);
    void mnuJigsaw_Click();
    JigsawBox &jigsawBox();

    std::array<PictureBox *, 12> PictureBox_{};
    std::array<PictureBox *, 144> Cover{};
    std::array<PictureBox *, 144> Piece{};
    std::array<bool, 12> BoxSolved{};
    std::array<bool, 12> PieceWasOpen{};
    int RevealStep = 0;
    // The box clicked last.
    int LastClickedPicture = 0;
    PictureGrid grid;

private:
    // The word pictures, as the Words page read them for the scale the page is shown at.
    void showPictures();
    int questionDigit() const override;
    int wordDigit() const override;
    void rightAnswer(int item) override { BoxSolved[std::clamp(item, 0, 11)] = true; }
    void beforeAskingAgain(int chosen) override { CoverAgain(chosen); }

    // One more piece of the chosen box uncovered.
    void revealPiece();
    void afterJigsawBox();

    WordsPage &words;
    QuestionCycle &cycle;
    Timer &pieceReveal_;
    JigsawBox *jigsawBox_ = nullptr; // a child of the main window
    // The covers' colour, the topic's.
    unsigned coverRgb_ = CoverRgb;
    // Whether the page took clicks when the pieces dialog opened.
    bool readyBeforeBox_ = false;
};

} // namespace lirabel
