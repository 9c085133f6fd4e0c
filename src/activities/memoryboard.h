#pragma once
// The rules of Memory, with no widgets and no clock: which word each of the 18
// boxes hides, which pairs are found, which boxes are open, and whose turn it
// is. MemoryGame shows the board, plays the words and times the steps.

#include <QtGlobal>
#include <array>

namespace lirabel {

class RandomSource;

class MemoryBoard {
public:
    static constexpr int Boxes = 18;
    static constexpr int Pairs = 9;

    // Nine different words of the first `words` (at least nine), each hidden in
    // two boxes placed at random; nothing found, nothing open.
    void deal(int words, RandomSource &random);
    // The nine words of the deal.
    int dealtWord(int pair) const { return slotWord_[at(pair)]; }
    int wordOf(int box) const { return slotWord_[at(boxSlot_[at(box)])]; }
    bool found(int box) const { return found_[at(box)]; }
    // A box that may be opened now: on the board, not found, not already open.
    bool mayOpen(int box) const;
    // Opens a box; true when it is the second one open, to be judged.
    bool open(int box);
    int first() const { return first_; }
    int second() const { return second_; }
    // The two open boxes hide the same word.
    bool openPairMatches() const;
    // The open pair is found: both boxes leave the game and nothing is open.
    void keepOpenPair();
    // One player missed: the box opened second stays open, to be judged against
    // the next one. Returns the box that closes.
    int keepSecondOpen();
    // Both boxes close (a miss with two players, or a new start).
    void closeBoth();

    // Two players: the first turn of a game goes to the one after the last
    // winner, a miss passes the turn, and nine pairs cannot be shared equally.
    int currentPlayer() const { return current_; }
    int lastWinner() const { return lastWinner_; }
    void setLastWinner(int player) { lastWinner_ = player; }
    void firstTurn() { current_ = lastWinner_ == 1 ? 2 : 1; }
    void passTurn() { current_ = current_ == 1 ? 2 : 1; }
    // The winner once every pair is found; remembered for the next game.
    int settleWinner(int score1, int score2);

private:
    static std::size_t at(int i) { return static_cast<std::size_t>(i); }

    // Slot s and slot s + 9 hold the same word; each box hides one slot.
    std::array<qint16, Boxes> slotWord_{};
    std::array<qint16, Boxes> boxSlot_{};
    std::array<bool, Boxes> found_{};
    int first_ = -1;
    int second_ = -1;
    int current_ = 1;
    int lastWinner_ = 0;
};

} // namespace lirabel
