#pragma once
// Memory: nine words of the topic, each dealt into two of 18 covered boxes. One
// player opens pairs until all are found; two players take turns, a found pair
// scores and plays again, a miss hands the turn over. One game, two menu rows:
// the unit Memory carries the player count, MemoryGame shows and times the game,
// and MemoryBoard keeps its rules.

#include <QPixmap>
#include <array>

#include "activities/activity.h"
#include "activities/memoryboard.h"

namespace lirabel {

class EndFaces;
class PictureBox;
class Players;

class MemoryGame {
public:
    explicit MemoryGame(Frame &frame);

    // The first steps of a game, before the players are asked for.
    void begin(int playerCount);
    // Deals and opens the board; for two players, once the names are known.
    void deal();
    // A new board, seeded once, with its pictures read.
    void newBoard();
    // Every box closed, with its own background again.
    void coverAll();
    void boxClicked(int b);
    void topicLoaded();
    // The pictures dealt so far read again when the page is now shown at
    // another scale (Fit to screen), the open boxes showing them.
    void refreshPictures();
    // Where the two-player strip stands, in twips of the window.
    QPoint stripPlace() const;
    int playerCount() const { return players_; }
    MemoryBoard &board() { return board_; }
    const MemoryBoard &board() const { return board_; }

    // 0..17 the boxes, 18 the blank centre block.
    std::array<PictureBox *, MemoryBoard::Boxes + 1> boxes{};
    // Over the centre block at the end of a game of two children of the class.
    EndFaces *endFaces = nullptr;

private:
    QPixmap readPicture(int word) const;
    void showWord(int box);
    void cover(int box);
    // The second box has been heard: a pair, or not.
    void judgePair();
    // One player: the pair found turns blue; two: it takes the winner's colour.
    void keepFoundPair();
    void giveWonPair();
    // Two players and no pair: a sound, then the boxes close and the turn passes.
    void sayMiss();
    void changeTurn();
    // The turn: the current player's name in his or her colour.
    void showTurn();
    void showWinner(int winner);
    void showStrip(const QString &text, int colourIndex, int fromBottom);
    int colourOf(int player) const;
    const QString &nameOf(int player) const;

    Frame &f;
    SharedState &m;
    MemoryBoard board_;
    Timer &pairJudge_;
    Timer &pairFound_;
    Timer &pairWon_;
    Timer &missSound_;
    Timer &turnChange_;
    Timer &praise_;
    int players_ = 1;
    int stripFromBottom_ = 1140;
    QPixmap cover_, found_;
    std::array<QPixmap, 12> pictures_;
    double picturesScale_ = 1;
};

class Memory : public ActivityUnit {
public:
    Memory(Frame &frame, MemoryGame &game, Players &players, int playerCount);

    void start() override;
    void topicLoaded() override;
    // Nine different words are dealt; a smaller topic cannot be played.
    bool available() const override { return m.WordCount >= 9; }
    void captionsOff() override;
    QPoint captionPlace() const override;
    void playersChanging() override { game_.coverAll(); }
    void fitChanged() override { game_.refreshPictures(); }
    bool drives(const void *owner) const override { return ActivityUnit::drives(owner) || owner == &game_; }

private:
    MemoryGame &game_;
    Players &players;
    int players_;
};

} // namespace lirabel
