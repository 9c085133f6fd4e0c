/*
 * Snap's rules, kept on two scores held by reference. choose() draws distinct word indices.
 * newGame() splits the points between the players, and each turn() moves one point from a score
 * into the stake and changes one side's word. judge() then hands the stake to one player.
 */
#include "activities/snaprules.h"

#include <algorithm>

#include "platform/random.h"

namespace lirabel {

void SnapRules::choose(int words, int pictures, RandomSource &random) {
    // Example: 20 words and 9 pictures become 12 and 9, and 1 word becomes 2.
    words = std::clamp(words, 2, MaxPictures);
    pictures_ = std::clamp(pictures, 2, words);
    chosen.fill(-1);
    for (int i = 0; i < pictures_; ++i) {
        int w;
        do {
            w = random.below(words);
        } while (std::find(chosen.begin(), chosen.begin() + i, w) != chosen.begin() + i);
        chosen[static_cast<std::size_t>(i)] = static_cast<qint16>(w);
    }
}

void SnapRules::newGame() {
    stake = 0;
    score1_ = Points / 2;
    score2_ = Points / 2;
    nextRight = false;
    left = -1;
    right = -1;
}

int SnapRules::turn(RandomSource &random) {
    ++stake;
    // The left side draws from player 1 and the right from player 2, falling back to the other
    // score once this one is below 1.
    qint16 &payer = nextRight ? (score2_ < 1 ? score1_ : score2_) : (score1_ < 1 ? score2_ : score1_);
    --payer;
    qint16 &word = nextRight ? right : left;
    const qint16 previous = word;
    qint16 w;
    do {
        w = chosen[static_cast<std::size_t>(random.below(pictures_))];
    } while (w == previous);
    word = w;
    const int side = nextRight ? 1 : 0;
    nextRight = !nextRight;
    return side;
}

int SnapRules::judge(bool byPlayer1) {
    // A right snap by player 1, or a wrong one by player 2, goes to score 1.
    qint16 &gainer = (byPlayer1 == sidesMatch()) ? score1_ : score2_;
    gainer = static_cast<qint16>(gainer + stake);
    stake = 0;
    if (score1_ >= Points)
        return 1;
    return score2_ >= Points ? 2 : 0;
}

} // namespace lirabel
