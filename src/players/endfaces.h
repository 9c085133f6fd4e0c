#pragma once
// The end of a game for two played by children of the class: the winner's face
// and name on the page, where the game's pictures stood; both children's when
// nobody won. A player who is not a child of the class shows no face.

#include <QList>
#include <QWidget>
#include <array>

class QLabel;

namespace lirabel {

struct Child;
class PictureBox;
class SharedState;

class EndFaces : public QWidget {
    Q_OBJECT
public:
    // On `page`, at the given place in twips.
    EndFaces(QWidget *page, int left, int top, int width, int height);

    // The children side by side, the first on the left; none hides the faces.
    void showChildren(const SharedState &m, const QList<const Child *> &children);
    // The end of a game for two: player 1 or 2 won, or 0 for nobody (both are
    // shown). The first player is the class's child playing, the second her
    // partner. True when the winner is a child of the class, to be praised.
    bool showWinner(const SharedState &m, int winner);

    std::array<PictureBox *, 2> faces{};
    std::array<QLabel *, 2> names{};

    // The praise said once a child has won, after the game's closing sound.
    static constexpr char Praise[] = "gen101.wav";

private:
    int width_, height_;
};

} // namespace lirabel
