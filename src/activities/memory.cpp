/*
 * Runs the memory game on its page: 18 picture boxes around a disabled centre block, moved along
 * by chained timers. A click opens a box and plays its word. The second open box arms pairJudge_,
 * which passes a match to keepFoundPair (one player) or giveWonPair (two players). On a miss it
 * covers the box keepSecondOpen returns, or, for two players, plays a sound and then changeTurn.
 * Each handler disables its own timer first. InputReady stays false from a click until a handler
 * or acceptInputAfter lets clicks in again. Memory, the activity unit, decides whether a
 * two-player game deals at once or after the players are known.
 */
#include "activities/memory.h"

#include <QWidget>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/keyboardreach.h"
#include "core/widgets.h"
#include "players/colours.h"
#include "players/endfaces.h"
#include "players/playersdialog.h"

namespace lirabel {

namespace {
constexpr int BoxCount = MemoryBoard::Boxes;
constexpr int Columns[5] = {60, 2820, 5580, 8340, 11100};
constexpr int Rows[4] = {60, 2130, 4200, 6240};
// Column and row of each box: rows 1 and 2 leave the middle column to the
// blank centre block.
constexpr int BoxPlace[BoxCount][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}, {3, 1}, {4, 1},
                                       {0, 2}, {1, 2}, {3, 2}, {4, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};

// Casts an int index to the arrays' index type.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}
} // namespace

MemoryGame::MemoryGame(Frame &frame)
    : f(frame), m(frame.state()),
      pairJudge_(f.makeTimer(this, QStringLiteral("pairJudge"), 500, [this] { judgePair(); })),
      pairFound_(f.makeTimer(this, QStringLiteral("pairFound"), 500, [this] { keepFoundPair(); })),
      pairWon_(f.makeTimer(this, QStringLiteral("pairWon"), 500, [this] { giveWonPair(); })),
      missSound_(f.makeTimer(this, QStringLiteral("missSound"), 700, [this] { sayMiss(); })),
      turnChange_(f.makeTimer(this, QStringLiteral("turnChange"), 1000, [this] { changeTurn(); })),
      praise_(f.makeTimer(this, QStringLiteral("winnerPraise"), 1000, [this] {
          // Turns itself off first, so the praise plays once each time it is enabled.
          praise_.setEnabled(false);
          m.PlaySoundFile(QString::fromLatin1(EndFaces::Praise));
      })) {
    PictureBox *page = f.page(Page::Memory);
    const QColor window = f.mainWindow()->palette().color(QPalette::Window);
    // Box b is created at BoxPlace[b], and its click reports that same b to the board.
    for (int b = 0; b < BoxCount; ++b) {
        auto *box = new PictureBox(page);
        box->setTwips(Columns[BoxPlace[b][0]], Rows[BoxPlace[b][1]], 2775, 2085);
        box->setBackColor(window);
        QObject::connect(box, &PictureBox::clicked, page, [this, b] { boxClicked(b); });
        boxes[at(b)] = box;
    }
    auto *centre = new PictureBox(page);
    // The block spans row 1's top to row 2's bottom: 2130 + 4155 = 4200 + 2085.
    centre->setTwips(5580, 2130, 2775, 4155);
    centre->setBackColor(Qt::white);
    centre->setEnabled(false);
    boxes[18] = centre;
    endFaces = new EndFaces(page, 5580, 2130, 2775, 4155);
}

void MemoryGame::topicLoaded() {
    // The pictures are read as a game deals them.
    pictures_.fill(QPixmap());
    // Recorded so refreshPictures reads pictures again only when the scale differs from this one.
    picturesScale_ = m.PageScale;
}

QPixmap MemoryGame::readPicture(int word) const {
    return m.LoadPicture(m.topicPicturePath(QString::number(word) + QLatin1Char('a')), shownSize::MemoryPicture);
}

void MemoryGame::refreshPictures() {
    if (picturesScale_ == m.PageScale)
        return;
    picturesScale_ = m.PageScale;
    for (int word = 0; word < int(pictures_.size()); ++word) {
        QPixmap &old = pictures_[at(word)];
        // Words never dealt stay null; they are read when a deal first needs them.
        if (old.isNull())
            continue;
        const QPixmap p = readPicture(word);
        // A failed read keeps the old picture rather than blanking the open boxes.
        if (p.isNull())
            continue;
        for (PictureBox *box : boxes)
            if (box->picture().cacheKey() == old.cacheKey())
                box->setPicture(p);
        old = p;
    }
}

void MemoryGame::coverAll() {
    // Read once, then shared by every box.
    if (cover_.isNull())
        cover_ = m.LoadPictureExact(m.PicturesPath + QStringLiteral("santa fe stucco.bmp"), shownSize::MemoryPicture);
    // A pair found by a player took that player's colour as its background.
    const QColor window = f.mainWindow()->palette().color(QPalette::Window);
    for (int b = 0; b < BoxCount; ++b) {
        boxes[at(b)]->setBackColor(window);
        boxes[at(b)]->setPicture(cover_);
        setKeyboardReach(boxes[at(b)], KeyboardReach::Own);
    }
}

void MemoryGame::begin(int playerCount) {
    // Any count other than 2 plays as one player.
    players_ = playerCount == 2 ? 2 : 1;
    endFaces->hide();
    coverAll();
}

void MemoryGame::newBoard() {
    // Seeded once a game: a clock read twice in one tick gives the same seed, and
    // drawing again from it would repeat the same number.
    RandomSource &r = m.services.random;
    r.seedFromClock();
    board_.deal(m.WordCount, r);
    // Brings cached pictures to the current scale before the new deal reuses them.
    refreshPictures();
    for (int i = 0; i < MemoryBoard::Pairs; ++i) {
        const int word = board_.dealtWord(i);
        QPixmap &p = pictures_[at(word)];
        if (p.isNull())
            p = readPicture(word);
    }
}

void MemoryGame::deal() {
    newBoard();
    if (players_ == 1) {
        // One player counts pairs found; two players count scores and show whose turn it is.
        m.PairsFound = 0;
    } else {
        m.Score1 = 0;
        m.Score2 = 0;
        board_.firstTurn();
        showTurn();
    }
    f.showRecorderButtons(false);
    f.page(Page::Memory)->setFocus();
    m.InputReady = true;
}

void MemoryGame::showWord(int box) {
    boxes[at(box)]->setPicture(pictures_[at(board_.wordOf(box))]);
}

void MemoryGame::cover(int box) {
    boxes[at(box)]->setPicture(cover_);
}

void MemoryGame::boxClicked(int b) {
    // Clicks are ignored while a word plays or a pair is being judged, and on boxes the board will
    // not open.
    if (!m.InputReady || !board_.mayOpen(b))
        return;
    m.InputReady = false;
    showWord(b);
    const QString sound = m.topicSound(QString::number(board_.wordOf(b)));
    m.PlaySoundFile(sound);
    // When open returns false, clicks come back once the word has been heard; otherwise pairJudge_
    // waits out the sound and then judges the two open boxes.
    if (!board_.open(b)) {
        f.acceptInputAfter(m.SoundDelay(sound, 50));
    } else {
        pairJudge_.setInterval(m.SoundDelay(sound, 60));
        pairJudge_.setEnabled(true);
    }
}

void MemoryGame::judgePair() {
    pairJudge_.setEnabled(false);
    // Nothing to judge unless two boxes are open.
    if (board_.first() < 0 || board_.second() < 0)
        return;
    if (board_.openPairMatches()) {
        (players_ == 1 ? pairFound_ : pairWon_).setEnabled(true);
    } else if (players_ == 1) {
        cover(board_.keepSecondOpen());
        m.InputReady = true;
    } else {
        missSound_.setEnabled(true);
    }
}

void MemoryGame::keepFoundPair() {
    pairFound_.setEnabled(false);
    // Read once, then shared by every found box.
    if (found_.isNull())
        found_ = m.LoadPictureExact(m.PicturesPath + QStringLiteral("blue.jpg"), shownSize::MemoryPicture);
    for (int b : {board_.first(), board_.second()}) {
        boxes[at(b)]->setPicture(found_);
        // Found: the keyboard's frame passes it by.
        setKeyboardReach(boxes[at(b)], KeyboardReach::LeftOut);
    }
    board_.keepOpenPair();
    ++m.PairsFound;
    // After the last pair the result is recorded and the activity ends; InputReady stays false, so
    // no box opens during the closing.
    if (m.PairsFound >= MemoryBoard::Pairs) {
        m.Class.memoryGame(m.PairsFound);
        f.endActivity(QStringLiteral("success.wav"), 4000);
        return;
    }
    m.InputReady = true;
}

void MemoryGame::giveWonPair() {
    pairWon_.setEnabled(false);
    const int player = board_.currentPlayer();
    // LookUpColour leaves the player's colour in m.ColourValue, which is read just below.
    LookUpColour(m, colourOf(player));
    for (int b : {board_.first(), board_.second()}) {
        boxes[at(b)]->clearPicture();
        boxes[at(b)]->setBackColor(colourFromValue(m.ColourValue));
        setKeyboardReach(boxes[at(b)], KeyboardReach::LeftOut);
    }
    board_.keepOpenPair();
    ++(player == 1 ? m.Score1 : m.Score2);
    // The game goes on until the two scores add up to Pairs, e.g. 5 + 4 when Pairs is nine.
    if (m.Score1 + m.Score2 < MemoryBoard::Pairs) {
        m.PlaySoundFile(QStringLiteral("dingdong.wav"));
        m.InputReady = true;
        return;
    }
    const int winner = board_.settleWinner(m.Score1, m.Score2);
    showWinner(winner);
    // The child playing is the first player, her partner the second.
    m.Class.memoryGameForTwo(m.Score1, m.Score2);
    const QString closing = QStringLiteral("success.wav");
    // Praise follows only when showWinner returns true, timed to start after the closing sound.
    if (endFaces->showWinner(m, winner)) {
        praise_.setInterval(m.SoundDelay(closing, 44.1));
        praise_.setEnabled(true);
    }
    f.endActivity(closing, 4000);
}

void MemoryGame::sayMiss() {
    missSound_.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("uhu.wav"));
    turnChange_.setEnabled(true);
}

void MemoryGame::changeTurn() {
    turnChange_.setEnabled(false);
    // Only boxes still open, with an index of 0 or more, are covered before the board closes them
    // and passes the turn.
    for (int b : {board_.first(), board_.second()})
        if (b >= 0)
            cover(b);
    board_.closeBoth();
    board_.passTurn();
    showTurn();
    m.InputReady = true;
}

int MemoryGame::colourOf(int player) const {
    return player == 1 ? m.Player1Colour : m.Player2Colour;
}

const QString &MemoryGame::nameOf(int player) const {
    return player == 1 ? m.Player1Name : m.Player2Name;
}

void MemoryGame::showStrip(const QString &text, int colourIndex, int fromBottom) {
    CaptionStrip &c = f.caption();
    LookUpColour(m, colourIndex);
    c.SetCaptionTextColour(colourFromValue(m.ColourValue));
    c.SetCaptionBackColour(nameBackground(colourIndex));
    c.SetCaption(text);
    // Kept so that stripPlace, which captionPlace also calls, puts the strip back at the same
    // height.
    stripFromBottom_ = fromBottom;
    const QPoint p = stripPlace();
    c.PlaceCaption(p.x(), p.y());
}

QPoint MemoryGame::stripPlace() const {
    const PictureBox *page = f.page(Page::Memory);
    // The top is fromBottom twips above the page's bottom edge: a page at top 0 and 9999 twips
    // high, with 1140, gives 8859.
    return {f.caption().centredLeft(f.widthTwips()), page->topTwips() + page->heightTwips() - stripFromBottom_};
}

void MemoryGame::showTurn() {
    showStrip(nameOf(board_.currentPlayer()), colourOf(board_.currentPlayer()), 1140);
    // ShowCaption rather than ShowCaptionIfOn: the turn shows whatever the Captions option says.
    f.caption().ShowCaption();
}

void MemoryGame::showWinner(int winner) {
    // SetCaption frames the text in one space each side: " name wins. ".
    showStrip(nameOf(winner) + QStringLiteral(" wins."), colourOf(winner), 2340);
    // Hidden first, so the flash timer's first tick, 400 ms later, brings it into view.
    f.caption().HideCaption();
    f.caption().startFlashing();
}

Memory::Memory(Frame &frame, MemoryGame &game, Players &p, int playerCount)
    : ActivityUnit(frame), game_(game), players(p), players_(playerCount) {
}

void Memory::topicLoaded() {
    game_.topicLoaded();
}

void Memory::start() {
    // Nine different words cannot be drawn from fewer: the deal would never end,
    // whichever way the game was reached.
    if (!available())
        return;
    enter(Page::Memory);
    f.caption().HideCaption();
    game_.begin(players_);
    // One player deals at once; two players may need their names first.
    if (players_ == 1) {
        game_.deal();
        return;
    }
    f.setPlayersEnabled(true);
    if (players.byFaces()) {
        // Children chosen by their faces: the deal waits until askTwoChildren calls back.
        askTwoChildren(players, false, [this] { game_.deal(); });
        return;
    }
    // Names kept from an earlier game: deal straight away.
    if (!m.Player1Name.isEmpty()) {
        game_.deal();
        return;
    }
    f.showRecorderButtons(false);
    players.open(false, [this] {
        // The dialog may close after another activity has started; this game is then left alone.
        if (!f.isCurrent(*this))
            return;
        // Still no first player: the game cannot be played, so Words starts instead.
        if (m.Player1Name.isEmpty())
            f.startActivity(Activity::Words);
        else
            game_.deal();
    });
}

void Memory::captionsOff() {
    // The two-player strip shows turns and winners, not captions.
    if (players_ == 1)
        ActivityUnit::captionsOff();
}

QPoint Memory::captionPlace() const {
    // For two players the strip keeps the place showStrip gave it, wherever captions would go.
    return players_ == 2 ? game_.stripPlace() : ActivityUnit::captionPlace();
}

} // namespace lirabel
