#pragma once
// The Puzzle: each picture of the topic is a jigsaw of twelve pieces of which only
// a few are in place; the rest lie under green covers. A click on a puzzle puts all
// its pieces in place one after the other, then the answer is judged. Also the
// pieces dialog (Options, Puzzle) that sets how many pieces a series starts with.

#include <QDialog>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <array>
#include <functional>

#include "platform/timer.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace lirabel {

class MainForm;
class Module1;
class PictureBox;

// The jigsaw, the same in every box: piece j's rectangle inside the box in twips,
// its outline as a polygon in pixels of the box, and its two pictures (the green
// cover and the black outline, transparent outside the piece), each the size of
// the rectangle.
QRect pieceRectTwips(int j);
QPolygonF pieceOutline(int j);
QPixmap coverPicture(int j);
QPixmap outlinePicture(int j);

// How many pieces a series starts with: the setting, held to the choices the
// dialog offers (a damaged settings file can hold anything).
int startingPieces(int setting);

class JigsawBox : public QDialog {
    Q_OBJECT
public:
    JigsawBox(Module1 &m, QWidget *parent);

    // Shows the dialog modal; whenHidden runs once OK or Cancel has hidden it.
    void showBox(std::function<void()> whenHidden);
    void ComOK_Click();
    void ComCancel_Click();

    QLabel *Label1 = nullptr;
    std::array<QRadioButton *, 7> Option1{}; // 1 to 6; [0] unused
    QPushButton *ComOK = nullptr;
    QPushButton *ComCancel = nullptr;
    Timer Timer1;

protected:
    void reject() override; // left only through OK or Cancel
    void closeEvent(QCloseEvent *e) override;

private:
    void hideBox();

    Module1 &m;
    std::function<void()> whenHidden_;
};

class Puzzle {
public:
    explicit Puzzle(MainForm &form);
    ~Puzzle();

    void mnuPuzzle_Click();
    void ArrangePuzzle();
    // A click on a cover or an outline of box i / 12.
    void Cover_Click(int i);
    void Piece_Click(int i) { Cover_Click(i); }
    // Covers again the pieces of box k that were not open before the click.
    void CoverAgain(int k);
    void mnuJigsaw_Click();
    JigsawBox &jigsawBox();

    std::array<PictureBox *, 144> Cover{};
    std::array<PictureBox *, 144> Piece{};
    std::array<bool, 12> BoxSolved{};
    std::array<bool, 12> PieceWasOpen{};
    int RevealStep = 0;

private:
    void TimerJigsaw_Timer();
    void afterJigsawBox();

    MainForm &f;
    Module1 &m;
    std::unique_ptr<JigsawBox> jigsawBox_;
};

} // namespace lirabel
