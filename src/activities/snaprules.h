#pragma once
// The rules of Snap, with no widgets and no clock: the words of the game, the
// word on each side, the points at stake and who pays them, and the judgement
// of a snap. Snap shows the game, turns the sides on its timer and reads the
// players' keys.

#include <QtGlobal>
#include <array>

namespace lirabel {

class RandomSource;

class SnapRules {
public:
    // The points of a game: half each at the start; all of them to one player
    // win it, all of them in the stake end it with no winner.
    static constexpr int Points = 50;
    static constexpr int MaxPictures = 12;

    // The scores are the players' own, kept with the rest of their state.
    SnapRules(qint16 &score1, qint16 &score2) : score1_(score1), score2_(score2) {}

    // `pictures` different words drawn from the first `words` (both at least
    // two, or a side could never change its picture).
    void choose(int words, int pictures, RandomSource &random);
    int pictures() const { return pictures_; }
    // The game's words in the order drawn; -1 past the last.
    std::array<qint16, MaxPictures> chosen{};

    // Half the points each, nothing at stake, no picture on either side.
    void newGame();
    bool stakeFull() const { return stake >= Points; }
    // The side due shows another of the game's words (never the one it showed),
    // and one point goes into the stake from that side's player, or from the
    // other one when that player has none left. Returns the side: 0 left, 1 right.
    int turn(RandomSource &random);
    int wordOn(int side) const { return side == 0 ? left : right; }
    bool sidesMatch() const { return left == right; }
    // A player pressed his or her key: a right snap (both sides the same word)
    // wins the stake, a wrong one gives it to the other player. Returns the
    // player who now has every point, 0 while the game goes on.
    int judge(bool byPlayer1);

    qint16 left = -1;
    qint16 right = -1;
    qint16 stake = 0;
    bool nextRight = false;

private:
    qint16 &score1_;
    qint16 &score2_;
    int pictures_ = 2;
};

} // namespace lirabel
