#pragma once
// "Who is playing?": when the teacher has set up a class, choosing a topic first
// shows the children's faces with their names; the child taps their own, and
// what they do is kept for the teacher. "Nobody" (or Escape) plays on with
// nothing kept. The games for two ask it twice, one player at a time (players/
// playersdialog.h); the second time the first player's face is not offered.

#include <QString>
#include <array>

#include "core/modalbox.h"

class QLabel;
class QPushButton;

namespace lirabel {

class ClickLabel;
class PictureBox;
class SharedState;

class WhoIsPlaying : public ModalBox {
    Q_OBJECT
public:
    WhoIsPlaying(SharedState &s, QWidget *parent);

    // The faces of the class's children in its order; places past the class's
    // size are hidden.
    static constexpr int Columns = 8, Rows = 4, Places = Columns * Rows;
    std::array<PictureBox *, Places> faces{};
    std::array<ClickLabel *, Places> names{};
    QLabel *title = nullptr;
    // Why what the child plays will not be kept (the class folder cannot be
    // written, or the last save failed); hidden when all is well.
    QLabel *problem = nullptr;
    QPushButton *nobodyButton = nullptr;

    // The child at place i taps their face or name.
    void choose(int i);

    // The next showing asks for a player of a game for two: the child tapped is
    // only noted (chosen()), and `leftOut` (the first player) is not offered.
    void askForGame(const QString &leftOut);
    // The child tapped at the last showing; empty for "Nobody".
    QString chosen() const { return chosen_; }

protected:
    void fill() override;
    void cancel() override;

private:
    SharedState &m;
    std::array<QString, Places> ids_{};
    bool forGame_ = false;
    QString leftOut_;
    QString chosen_;
    double picturesScale_ = 0;
};

} // namespace lirabel
