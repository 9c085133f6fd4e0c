/*
 * Runs the Snap page: two sides, each a frame with a centred picture and a word label, the
 * players' names and scores, the stake and a start/pause button, with the game's logic held in
 * SnapRules. start settles the game's words and the players, begin resets the rules and shows the
 * start button, and startStopClicked runs turn_, whose ticks call turnPictures to show the next
 * side until the stake is full. A player's key, typed or pressed on a player button, goes through
 * keyPressed, which stops the turns and lets judge ask the rules for a winner. running_,
 * m.InputReady and turn_ move together, so a key counts only between a turn and the next key;
 * openOptions and afterOptions save and restore this around the options dialog.
 */
#include "activities/snap.h"

#include <QPushButton>
#include <QWidget>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "activities/snapoptions.h"
#include "activities/words.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/colours.h"
#include "players/endfaces.h"
#include "players/playersdialog.h"

namespace lirabel {

namespace {
// Converts an int index to the size_t that std::array indexing takes.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// framed gives a box with centred text; an invalid back colour, such as a default QColor, leaves
// the label's own background.
ClickLabel *label(QWidget *page, const QRect &r, const QFont &font, bool framed, const QColor &back) {
    auto *l = new ClickLabel(page);
    l->setFont(font);
    l->setGeometry(r);
    if (framed) {
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
    }
    if (back.isValid()) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, back);
        l->setPalette(p);
    }
    return l;
}
} // namespace

// turn_ starts at 20 ms, but begin and afterOptions set it to SnapInterval clamped to 1000..2500;
// praise_ switches itself off, so it plays once per arming.
Snap::Snap(Frame &frame, WordsPage &words, Players &players)
    : ActivityUnit(frame), words_(words), players_(players), rules_(m.Score1, m.Score2),
      turn_(makeTimer(QStringLiteral("snapTurn"), 20, [this] { turnPictures(); })),
      praise_(makeTimer(QStringLiteral("snapPraise"), 1000, [this] {
          praise_.setEnabled(false);
          m.PlaySoundFile(QString::fromLatin1(EndFaces::Praise));
      })) {
    PictureBox *page = f.page(Page::Snap);
    const QColor window = f.mainWindow()->palette().color(QPalette::Window);
    const QColor pageBack(255, 192, 192);
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPointSizeF(14.25);
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSize(18);
    // Left side at 2760 twips, right at 7320; each picture box lies inside its frame.
    for (int side = 0; side < 2; ++side) {
        const int left = side == 0 ? 2760 : 7320;
        sideFrames[at(side)] = new PictureBox(page);
        sideFrames[at(side)]->setTwips(left, 2160, 3750, 2715);
        sideFrames[at(side)]->setBackColor(window);
        sidePictures[at(side)] = new PictureBox(sideFrames[at(side)]);
        sidePictures[at(side)]->setTwips(0, 0, 3750, 2700);
        sidePictures[at(side)]->setBackColor(window);
        sideWords[at(side)] = label(page, twipsRect(left, 5040, 3750, 435), comic, true, window);
        scoreBoxes[at(side)] = label(page, twipsRect(side == 0 ? 3960 : 8400, 6000, 735, 495), sans, true, window);
        playerNames[at(side)] = label(page, twipsRect(left, 6000, 870, 390), comic, false, pageBack);
    }
    stakeLabel = label(page, twipsRect(5400, 960, 915, 375), comic, false, {});
    stakeLabel->setText(QStringLiteral("Points:"));
    stakeLabel->setToolTip(QStringLiteral(" To be won: "));
    stakeBox = label(page, twipsRect(6540, 960, 735, 495), sans, true, {});
    startStopButton = new QPushButton(page);
    startStopButton->setGeometry(twipsRect(6570, 7320, 675, 660));
    startStopButton->setIconSize(QSize(40, 40));
    startStopButton->hide();
    QObject::connect(startStopButton, &QPushButton::clicked, page, [this] { startStopClicked(); });
    QFont big(QStringLiteral("Comic Sans MS"));
    big.setPointSize(20);
    big.setBold(true);
    // The player buttons never take focus, and a click goes through keyPressed with that player's
    // key, the same path as typing it.
    for (int p = 0; p < 2; ++p) {
        auto *b = new QPushButton(page);
        b->setGeometry(twipsRect(p == 0 ? 120 : PageWidth - 120 - 2400, 7320, 2400, 2400));
        b->setFont(big);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        QObject::connect(b, &QPushButton::clicked, page,
                         [this, p] { keyPressed(p == 0 ? m.Player1Key : m.Player2Key); });
        playerButtons[at(p)] = b;
    }
    endFaces = new EndFaces(page, 2760, 2160, 8310, 3315);
    page->setFocusPolicy(Qt::StrongFocus);
}

// Each icon is read once and kept in start_ or pause_.
void Snap::setButtonFace(bool running) {
    QPixmap &face = running ? pause_ : start_;
    if (face.isNull())
        face =
            m.LoadPictureExact(m.PicturesPath + (running ? QStringLiteral("pause.jpg") : QStringLiteral("start.jpg")),
                               shownSize::ButtonIcon);
    startStopButton->setIcon(QIcon(face));
}

void Snap::start() {
    if (!available())
        return;
    enter(Page::Snap);
    endFaces->hide();
    words_.refreshPictures();
    f.caption().HideCaption();
    f.setKeyPreview(true);
    for (QString &t : wordTexts_)
        t.clear();
    // Example: WordCount 5 and SnapPictures 8 give 5, then both clamps keep 5, as long as
    // MaxPictures is at least 5.
    if (m.WordCount < m.SnapPictures)
        m.SnapPictures = m.WordCount;
    const int words = std::clamp<int>(m.WordCount, 2, SnapRules::MaxPictures);
    // With one picture a side could never change: a settings file may say so.
    m.SnapPictures = static_cast<qint16>(std::clamp<int>(m.SnapPictures, 2, words));
    // Seeded once a game; every draw of the game comes from this generator.
    RandomSource &r = m.services.random;
    r.seedFromClock();
    rules_.choose(words, m.SnapPictures, r);
    for (int i = 0; i < rules_.pictures(); ++i) {
        const int w = rules_.chosen[at(i)];
        QString text = m.IndefiniteWords[at(w)];
        // Only the text after the last space is kept; with no space, lastIndexOf gives -1 and the
        // whole text stays.
        if (m.TopicCode == QLatin1String("Colour"))
            text = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
        // wordTexts_ is indexed by word number, not by draw position, as showSide looks it up by
        // word.
        wordTexts_[at(w)] = text;
    }
    f.setPlayersEnabled(true);
    // Three ways into begin: choosing by faces, a known first player with a key, or the Players
    // dialog, whose callback first checks that Snap is still current and falls back to Words if
    // the players stay unknown.
    if (players_.byFaces()) {
        askTwoChildren(players_, true, [this] { begin(); });
        return;
    }
    if (!m.Player1Name.isEmpty() && m.Player1Key != 0) {
        begin();
        return;
    }
    f.showRecorderButtons(false);
    players_.open(true, [this] {
        if (!f.isCurrent(*this))
            return;
        if (!players_.known(true))
            f.startActivity(Activity::Words);
        else
            begin();
    });
}

// Input stays closed until the first turn; SnapInterval 400 would become 1000 ms. The game does
// not run until the start button is pressed.
void Snap::begin() {
    m.InputReady = false;
    for (ClickLabel *w : sideWords) {
        w->clear();
        w->setVisible(m.CaptionsOn);
    }
    for (PictureBox *p : sidePictures)
        p->clearPicture();
    rules_.newGame();
    showScores();
    turn_.setInterval(std::clamp<int>(m.SnapInterval, 1000, 2500));
    showPlayers();
    setButtonFace(false);
    startStopButton->show();
    running_ = false;
    f.showRecorderButtons(false);
    startStopButton->setFocus();
}

void Snap::showPlayers() {
    // Shows "Name (K) :"; a key of 0 or below leaves the letter empty.
    auto player = [](const QString &name, qint16 key) {
        const QString letter = key > 0 ? QString(QChar(key)) : QString();
        return name + QStringLiteral(" (") + letter + QStringLiteral(") :");
    };
    playerNames[0]->setText(player(m.Player1Name, m.Player1Key));
    playerNames[1]->setText(player(m.Player2Name, m.Player2Key));
    for (int side = 0; side < 2; ++side) {
        ClickLabel *name = playerNames[at(side)];
        name->adjustSize();
        // Each score box moves to 120 twips right of its name, whose width adjustSize has just
        // fitted to the text.
        scoreBoxes[at(side)]->move(name->x() + name->width() + twipsToPx(120), scoreBoxes[at(side)]->y());
    }
    playersShown_ = true;
    showPlayerButtons();
}

void Snap::showPlayerButtons() {
    for (int p = 0; p < 2; ++p) {
        QPushButton *b = playerButtons[at(p)];
        const int colour = p == 0 ? m.Player1Colour : m.Player2Colour;
        const qint16 key = p == 0 ? m.Player1Key : m.Player2Key;
        // LookUpColour sets m.ColourValue, read on the next lines, so this call must stay before
        // them.
        LookUpColour(m, colour);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, colourFromValue(m.ColourValue));
        pal.setColor(QPalette::ButtonText, nameBackground(colour));
        b->setPalette(pal);
        b->setAutoFillBackground(true);
        b->setText((p == 0 ? m.Player1Name : m.Player2Name) + QStringLiteral("\n") +
                   (key > 0 ? QString(QChar(key)) : QString()));
        b->setVisible(playersShown_ && f.fitted() && f.isCurrent(*this));
    }
}

void Snap::showScores() {
    stakeBox->setText(QString::number(rules_.stake));
    scoreBoxes[0]->setText(QString::number(m.Score1));
    scoreBoxes[1]->setText(QString::number(m.Score2));
}

void Snap::clearSides() {
    for (int side = 0; side < 2; ++side) {
        sidePictures[at(side)]->clearPicture();
        sideWords[at(side)]->clear();
    }
}

// Pressing the button while the game runs pauses it; otherwise any matching pair left from the
// last round is cleared, and turnPictures runs at once so the first picture needs no wait.
void Snap::startStopClicked() {
    if (!f.isCurrent(*this))
        return;
    if (running_) {
        setButtonFace(false);
        running_ = false;
        turn_.setEnabled(false);
        return;
    }
    setButtonFace(true);
    if (rules_.sidesMatch())
        clearSides();
    running_ = true;
    turnPictures();
    // The game may have ended on that tick.
    if (running_)
        turn_.setEnabled(true);
    f.page(Page::Snap)->setFocus();
}

void Snap::turnPictures() {
    // A menu that halted the game gives back its timers when it closes; a paused
    // game stays paused until the button is pressed.
    if (!running_) {
        turn_.setEnabled(false);
        return;
    }
    if (rules_.stakeFull()) {
        turn_.setEnabled(false);
        running_ = false;
        startStopButton->hide();
        clearSides();
        m.InputReady = false;
        showEnd(QStringLiteral("No-one wins."), Qt::black, Qt::white);
        m.Class.snapGame(m.Score1, m.Score2, m.Player2Name);
        endGame(0, QStringLiteral("complete.wav"), 2000);
        return;
    }
    // From here a key is judged; the word's sound file is named by its number.
    const int side = rules_.turn(m.services.random);
    m.InputReady = true;
    const int word = rules_.wordOn(side);
    showSide(side, word);
    m.PlaySoundFile(m.topicSound(QString::number(word)));
    showScores();
}

void Snap::showSide(int side, int word) {
    const QPixmap &p = words_.wordPicture(word);
    PictureBox *frame = sideFrames[at(side)];
    PictureBox *image = sidePictures[at(side)];
    // Its size on the page: a picture read sharper is as large.
    const QSize size = p.deviceIndependentSize().toSize();
    const int w = pxToTwips(size.width());
    image->setTwips((frame->widthTwips() - w) / 2, 0, w, pxToTwips(size.height()));
    image->setPicture(p);
    sideWords[at(side)]->setText(wordTexts_[at(std::clamp(word, 0, SnapRules::MaxPictures - 1))]);
}

// Lower-case letters become upper-case ('b' - 32 = 'B'); key 0, any other key, or closed input is
// ignored. Turning stops before judging, so the judged pictures stay.
void Snap::keyPressed(int ascii) {
    if (ascii >= 'a' && ascii <= 'z')
        ascii -= 'a' - 'A';
    if (ascii == 0 || (ascii != m.Player1Key && ascii != m.Player2Key) || !m.InputReady)
        return;
    turn_.setEnabled(false);
    m.InputReady = false;
    running_ = false;
    judge(ascii == m.Player1Key);
    showScores();
    setButtonFace(false);
    if (startStopButton->isVisible())
        startStopButton->setFocus();
}

void Snap::judge(bool byPlayer1) {
    // Whether the sides match is read before rules_.judge; winner 0 means no win yet, with
    // dingdong for a right press and uhu for a wrong one.
    const bool right = rules_.sidesMatch();
    const int winner = rules_.judge(byPlayer1);
    if (winner == 0) {
        m.PlaySoundFile(right ? QStringLiteral("dingdong.wav") : QStringLiteral("uhu.wav"));
        return;
    }
    const int colour = winner == 1 ? m.Player1Colour : m.Player2Colour;
    // The child playing is the first player.
    m.Class.snapGame(m.Score1, m.Score2, m.Player2Name);
    startStopButton->hide();
    LookUpColour(m, colour);
    showEnd((winner == 1 ? m.Player1Name : m.Player2Name) + QStringLiteral(" wins."), colourFromValue(m.ColourValue),
            nameBackground(colour));
    endGame(winner, QStringLiteral("success.wav"), 4000);
}

// The praise is scheduled only when showWinner returns true, its delay taken from the closing
// sound so it plays after it.
void Snap::endGame(int winner, const QString &closing, int waitMs) {
    if (endFaces->showWinner(m, winner)) {
        praise_.setInterval(m.SoundDelay(closing, 44.1));
        praise_.setEnabled(true);
    }
    f.endActivity(closing, waitMs);
}

void Snap::showEnd(const QString &text, const QColor &textColour, const QColor &back) {
    CaptionStrip &c = f.caption();
    c.SetCaptionTextColour(textColour);
    c.SetCaptionBackColour(back);
    c.SetCaption(text);
    const QPoint p = captionPlace();
    c.PlaceCaption(p.x(), p.y());
    c.ShowCaption();
    c.startFlashing();
}

// Centred across the window, 2340 twips above the page bottom.
QPoint Snap::captionPlace() const {
    const PictureBox *page = f.page(Page::Snap);
    return {f.caption().centredLeft(f.widthTwips()), page->topTwips() + page->heightTwips() - 2340};
}

// Shows the word labels again and returns false.
bool Snap::showCaptionAgain() {
    for (ClickLabel *w : sideWords)
        w->show();
    return false;
}

void Snap::captionsOff() {
    ActivityUnit::captionsOff();
    for (ClickLabel *w : sideWords)
        w->hide();
}

// Only a running game is paused, as in the pause branch of startStopClicked.
void Snap::pause() {
    if (!running_)
        return;
    setButtonFace(false);
    running_ = false;
    turn_.setEnabled(false);
}

// With playersShown_ false, showPlayerButtons hides both player buttons.
void Snap::clearPlayers() {
    playersShown_ = false;
    showPlayerButtons();
    for (ClickLabel *name : playerNames)
        name->clear();
    startStopButton->hide();
    stakeBox->setText(QStringLiteral("0"));
    scoreBoxes[0]->setText(QStringLiteral("0"));
    scoreBoxes[1]->setText(QStringLiteral("0"));
}

// A box already open is left alone. InputReady is saved and closed, and DialogAccepted is cleared
// so afterOptions reads only this box's answer.
void Snap::openOptions(SnapOptions &box) {
    if (box.isVisible())
        return;
    f.haltForDialog();
    clearSides();
    for (ClickLabel *l : {playerNames[0], playerNames[1], stakeBox, scoreBoxes[0], scoreBoxes[1]})
        l->clear();
    playersShown_ = false;
    showPlayerButtons();
    // No input while the box is up; a page that goes on as it was takes it back.
    readyBeforeBox_ = m.InputReady;
    m.InputReady = false;
    m.DialogAccepted = false;
    box.showBox([this] { afterOptions(); });
}

// Accepted while Snap is current: a fresh game starts. Cancelled on Snap: names and scores come
// back. On the other paths InputReady is restored before the frame resumes.
void Snap::afterOptions() {
    turn_.setInterval(std::clamp<int>(m.SnapInterval, 1000, 2500));
    const bool snap = f.isCurrent(*this);
    if (m.DialogAccepted && snap) {
        start();
        return;
    }
    if (snap && !m.DialogAccepted) {
        showPlayers();
        showScores();
    }
    m.InputReady = readyBeforeBox_;
    f.resumeAfterDialog(!m.DialogAccepted);
}

} // namespace lirabel
