/*
 * Runs the Puzzle page. Each of twelve picture boxes carries a cover and an outline for every
 * jigsaw place, indexed PiecesPerBox * box + place, and the two are shown or hidden as a pair. A
 * series opens a few places per box at random, then hands the questions to the shared
 * QuestionCycle. A click uncovers the chosen box one place per timer tick, then has the cycle
 * judge it. After a wrong answer, the cycle's beforeAskingAgain hook covers the box again as it
 * was before the click.
 */
#include "activities/puzzle.h"

#include <QWidget>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "activities/jigsawbox.h"
#include "activities/quiz.h"
#include "activities/words.h"
#include "core/keyboardreach.h"
#include "core/widgets.h"
#include "platform/random.h"
#include "topics/catalogue.h"

namespace lirabel {

Puzzle::Puzzle(Frame &frame, WordsPage &w, QuestionCycle &c)
    : ActivityUnit(frame), WordQuestions(frame, true), grid(gridSlot), words(w), cycle(c),
      pieceReveal_(makeTimer(QStringLiteral("pieceReveal"), 75, [this] { revealPiece(); })) {
    PictureBox *page = f.page(Page::Puzzle);
    for (int k = 0; k < 12; ++k) {
        PictureBox_[k] = new PictureBox(page);
        PictureBox_[k]->setTwips(0, 0, 3750, 2730);
        PictureBox_[k]->hide();
        // The keyboard chooses a picture, not one of its pieces.
        setKeyboardReach(PictureBox_[k], KeyboardReach::AsOne);
    }
    // Drawn once: the twelve boxes share the same pictures.
    std::array<QPixmap, PiecesPerBox> covers, outlines;
    for (int j = 0; j < PiecesPerBox; ++j) {
        covers[j] = coverPicture(j, coverRgb_);
        outlines[j] = outlinePicture(j);
    }
    for (int k = 0; k < 12; ++k) {
        for (int j = 0; j < PiecesPerBox; ++j) {
            const QRect r = pieceRectTwips(j);
            const int i = PiecesPerBox * k + j;
            auto make = [&](const QPixmap &picture) {
                auto *w = new PictureBox(PictureBox_[k]);
                w->setBackColor(Qt::transparent);
                w->setTwips(r.x(), r.y(), r.width(), r.height());
                w->setPicture(picture);
                return w;
            };
            Cover[i] = make(covers[j]);
            Piece[i] = make(outlines[j]);
            Piece[i]->hide();
            // The cover and outline of a place both reach the same handler with the same index, so
            // a click counts whether the place is covered or not.
            QObject::connect(Cover[i], &PictureBox::clicked, page, [this, i] { Cover_Click(i); });
            QObject::connect(Piece[i], &PictureBox::clicked, page, [this, i] { Piece_Click(i); });
        }
    }
}

void Puzzle::topicLoaded() {
    // Covers are redrawn only when the topic's colour differs from the one they carry.
    if (const unsigned rgb = coverRgbOf(m.TopicCode.toStdString()); rgb != coverRgb_) {
        coverRgb_ = rgb;
        for (int j = 0; j < PiecesPerBox; ++j) {
            const QPixmap cover = coverPicture(j, rgb);
            for (int k = 0; k < 12; ++k)
                Cover[PiecesPerBox * k + j]->setPicture(cover);
        }
    }
    // A width of 0 leaves the box widths as they were. Boxes past the word count are hidden below.
    const int width = wordPictureWidth(m.WordCount, false);
    for (int i = 0; i < m.WordCount; ++i) {
        if (width)
            PictureBox_[i]->setWidthTwips(width);
    }
    for (int i = m.WordCount; i < 12; ++i)
        PictureBox_[i]->hide();
    // The Words page has just read the same files.
    showPictures();
}

void Puzzle::showPictures() {
    words.refreshPictures();
    for (int i = 0; i < m.WordCount; ++i)
        PictureBox_[i]->setPicture(words.wordPicture(i));
}

JigsawBox &Puzzle::jigsawBox() {
    if (!jigsawBox_)
        jigsawBox_ = new JigsawBox(m, f.mainWindow());
    return *jigsawBox_;
}

void Puzzle::mnuPuzzle_Click() {
    enter(Page::Puzzle);
    showPictures();
    // Every place is covered again before ArrangePuzzle opens the starting pieces, so nothing from
    // the last series stays open.
    for (int i = 0; i < 144; ++i) {
        Cover[i]->show();
        Piece[i]->hide();
    }
    ArrangePuzzle();
    m.services.random.seedFromClock();
    drawRandomOrder(m.services.random, m.WordCount, cycle.QuestionOrder);
    // BoxSolved is cleared here because rightAnswer sets it and Cover_Click refuses solved boxes.
    BoxSolved.fill(false);
    f.showRecorderButtons(false);
    cycle.StartSeries(*this);
}

void Puzzle::ArrangePuzzle() {
    const int n = std::clamp<int>(m.WordCount, 0, 12);
    // Always at random: a puzzle in its usual place would give the answer away.
    m.services.random.seedFromClock();
    grid.arrange(PictureBox_, n, true, m.services.random);
    const int pieces = startingPieces(m.PuzzlePieces);
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < pieces; ++c) {
            int j;
            // A place is redrawn while puzzleMayUncover refuses it or its piece already shows, so
            // each of the `pieces` draws opens a new place. puzzleOpensWith may name a second
            // place to open with it; a negative value is skipped.
            do {
                j = m.services.random.below(PiecesPerBox);
            } while (!puzzleMayUncover(j, n) || !Piece[PiecesPerBox * k + j]->isHidden());
            for (const int open : {j, puzzleOpensWith(j, n)})
                if (open >= 0) {
                    Cover[PiecesPerBox * k + open]->hide();
                    Piece[PiecesPerBox * k + open]->show();
                }
        }
    }
}

void Puzzle::Cover_Click(int i) {
    if (i < 0 || i >= 144)
        return;
    // Clicks are dropped while a box is being uncovered or a wrong answer is being said back. This
    // lets only one reveal or correction run at a time.
    if (pieceReveal_.enabled() || cycle.answeringWrong())
        return;
    const int k = i / PiecesPerBox;
    LastClickedPicture = k;
    if (!m.InputReady || BoxSolved[k])
        return;
    m.InputReady = false;
    cycle.ChosenItem = k;
    // These are the places open before the click, so CoverAgain can restore them after a wrong
    // answer.
    for (int j = 0; j < PiecesPerBox; ++j)
        PieceWasOpen[j] = Cover[PiecesPerBox * k + j]->isHidden();
    RevealStep = 0;
    pieceReveal_.setEnabled(true);
}

void Puzzle::revealPiece() {
    // One place is uncovered per 75 ms tick. The tick after the last place stops the timer and
    // hands the answer to the cycle.
    if (RevealStep >= PiecesPerBox) {
        pieceReveal_.setEnabled(false);
        cycle.CheckAnswer();
        return;
    }
    const int k = std::clamp(LastClickedPicture, 0, 11);
    Cover[PiecesPerBox * k + RevealStep]->hide();
    Piece[PiecesPerBox * k + RevealStep]->show();
    ++RevealStep;
}

void Puzzle::CoverAgain(int k) {
    if (k < 0 || k >= 12)
        return;
    for (int j = 0; j < PiecesPerBox; ++j) {
        // Places open before the click stay open, so the starting pieces survive a wrong guess. A
        // solved box is never covered again, since its click is refused.
        if (!PieceWasOpen[j]) {
            Cover[PiecesPerBox * k + j]->show();
            Piece[PiecesPerBox * k + j]->hide();
        }
    }
}

void Puzzle::mnuJigsaw_Click() {
    JigsawBox &box = jigsawBox();
    if (box.isVisible())
        return;
    f.haltForDialog();
    f.caption().useDefaultBack();
    // No input while the box is up; a page that goes on as it was takes it back.
    readyBeforeBox_ = m.InputReady;
    m.InputReady = false;
    m.DialogAccepted = false;
    box.showBox([this] { afterJigsawBox(); });
}

void Puzzle::afterJigsawBox() {
    // An accepted box restarts the series only while Puzzle is still the current activity, so the
    // new piece count takes effect. Otherwise the saved InputReady comes back and the frame
    // resumes.
    if (f.isCurrent(*this) && m.DialogAccepted) {
        mnuPuzzle_Click();
    } else {
        m.InputReady = readyBeforeBox_;
        f.resumeAfterDialog(!m.DialogAccepted);
    }
    f.showRecorderButtons(false);
}

int Puzzle::questionDigit() const {
    return puzzleQuestionDigit(m.TopicCode);
}

int Puzzle::wordDigit() const {
    return puzzleWordDigit(m.TopicCode);
}

} // namespace lirabel
