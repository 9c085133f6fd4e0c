#pragma once
// Snap: two pictures of the topic change in turn, left then right; when they
// show the same word, the first player to press his or her key wins the points
// at stake. Every picture moves one point from a player into the stake; 50 points
// to a player win the game, 50 in the stake end it with no winner.

#include <QPixmap>
#include <array>

#include "activities/activity.h"
#include "activities/snaprules.h"

class QLabel;
class QPushButton;

namespace lirabel {

class ClickLabel;
class EndFaces;
class PictureBox;
class Players;
class SnapOptions;
class WordsPage;

class Snap : public ActivityUnit {
public:
    Snap(Frame &frame, WordsPage &words, Players &players);

    bool playersHaveKeys() const override { return true; }
    void playersChanging() override { clearPlayers(); }
    // Draws the game's words, then asks for the players unless they are known.
    void start() override;
    // Two different words at least, or a side could never change its picture.
    bool available() const override { return m.WordCount >= 2; }
    bool showCaptionAgain() override;
    void captionsOff() override;
    QPoint captionPlace() const override;
    void keyPressed(int ascii) override;
    void pause() override;
    void fitChanged() override { showPlayerButtons(); }

    void startStopClicked();
    // The next side turns, and the stake goes up.
    void turnPictures();
    void showScores();
    // The Players menu empties the page before the dialog.
    void clearPlayers();
    void openOptions(SnapOptions &box);
    bool running() const { return running_; }
    SnapRules &rules() { return rules_; }
    const SnapRules &rules() const { return rules_; }

    // The two sides, left and right: the frame, the picture centred in it, and
    // the word's caption under it.
    std::array<PictureBox *, 2> sideFrames{};
    std::array<PictureBox *, 2> sidePictures{};
    std::array<ClickLabel *, 2> sideWords{};
    // Each player's name and key, and score.
    std::array<ClickLabel *, 2> playerNames{};
    std::array<ClickLabel *, 2> scoreBoxes{};
    ClickLabel *stakeLabel = nullptr;
    ClickLabel *stakeBox = nullptr;
    QPushButton *startStopButton = nullptr;
    // With the page fitted to a board's screen: one large button for each player
    // in the bottom corners, in the player's colour, that acts as his or her key.
    std::array<QPushButton *, 2> playerButtons{};
    // Over the pictures at the end of a game of two children of the class.
    EndFaces *endFaces = nullptr;

private:
    // The game once the players are known.
    void begin();
    void judge(bool byPlayer1);
    void showSide(int side, int word);
    void clearSides();
    void setButtonFace(bool running);
    void showPlayers();
    // The players' buttons, shown while the page is fitted and a game is set up.
    void showPlayerButtons();
    void showEnd(const QString &text, const QColor &text_colour, const QColor &back);
    void afterOptions();
    // The end: the children's faces, and the closing sound (with the praise
    // after it when a child of the class won).
    void endGame(int winner, const QString &closing, int waitMs);

    WordsPage &words_;
    Players &players_;
    SnapRules rules_;
    // The caption of each word under its picture.
    std::array<QString, SnapRules::MaxPictures> wordTexts_;
    bool running_ = false;
    // Turns the pictures every SnapInterval while the game runs.
    Timer &turn_;
    Timer &praise_;
    QPixmap start_, pause_;
    // Whether input was taken when the options dialog opened.
    bool readyBeforeBox_ = false;
    // The players are known and the page shows them.
    bool playersShown_ = false;
};

} // namespace lirabel
