#pragma once
// Snap: two pictures of the topic change in turn, left then right; when they
// show the same word, the first player to press his or her key wins the points
// at stake. Every picture moves one point from a player into the stake; 50 points
// to a player win the game, 50 in the stake end it with no winner.

#include <QPixmap>
#include <array>

#include "activities/activity.h"

class QLabel;
class QPushButton;

namespace lirabel {

class ClickLabel;
class PictureBox;
class Players;
class SnapOptions;
class WordsPage;

class Snap : public ActivityUnit {
public:
    Snap(Frame &frame, const WordsPage &words, Players &players);

    bool playersHaveKeys() const override { return true; }
    void playersChanging() override { clearPlayers(); }
    void start() override { mnuSnap_Click(); }
    // Two different words at least, or a side could never change its picture.
    bool available() const override { return m.WordCount >= 2; }
    bool showCaptionAgain() override;
    void captionsOff() override;
    QPoint captionPlace() const override;
    void keyPressed(int ascii) override;
    void pause() override;

    void mnuSnap_Click();
    void ComStartStop_Click();
    // The next two pictures, and the stake goes up.
    void turnPictures();
    void JudgeSnap();
    void ShowSnapScores();
    // The Players menu empties the page before the dialog.
    void clearPlayers();
    void mnuSnapOptions_Click(SnapOptions &box);

    std::array<PictureBox *, 2> SnapPicture{};
    std::array<PictureBox *, 2> Image1{};
    std::array<ClickLabel *, 2> SnapWord{};
    ClickLabel *PlayA = nullptr;
    ClickLabel *PlayB = nullptr;
    std::array<ClickLabel *, 2> ScoreBox{};
    ClickLabel *Label1 = nullptr;
    ClickLabel *Played = nullptr;
    QPushButton *ComStartStop = nullptr;

    std::array<qint16, 12> SnapWordList{};
    std::array<QString, 12> SnapWordText;
    qint16 LeftWord = -1;
    qint16 RightWord = -1;
    bool NextSideRight = false;
    qint16 PointsAtStake = 0;
    bool SnapRunning = false;
    qint16 PressedKey = 0;
    qint16 PreviousPicture = -1;

private:
    // The game once the players are known.
    void begin();
    void DrawSnapPicture(bool right);
    void showSide(int side, int word);
    void clearSides();
    void setButtonFace(bool running);
    void ShowPlayers();
    void showEnd(const QString &text, const QColor &text_colour, const QColor &back);
    void afterOptions();

    const WordsPage &words_;
    Players &players_;
    // Turns the pictures every SnapInterval while the game runs.
    Timer &turn_;
    QPixmap start_, pause_;
    // Whether input was taken when the options dialog opened.
    bool readyBeforeBox_ = false;
};

} // namespace lirabel
