#pragma once
// The base of every modal box of the program (the topic chooser, the puzzle
// pieces, and the dialogs to come). A box is shown modal without a nested event
// loop: whoever opens it goes on in the continuation given to showBox(), which
// runs once the box has hidden itself. The box fills itself from the shared state
// 20 ms after it is shown, centres itself on its parent, and takes Escape and its
// close box as Cancel.

#include <QColor>
#include <QDialog>

class QPushButton;
#include <functional>

#include "platform/timer.h"

namespace lirabel {

// The look every box of the program shares: a fixed size in twips on light grey,
// and push buttons in the round hand at 12 points. The button with the focus
// shows it with a thick frame, and Enter presses it as Space does.
void setUpBoxWindow(QDialog *box, int widthTwips, int heightTwips);
QPushButton *addBoxButton(QWidget *box, const QString &caption, int left, int top, const QColor &face = {});

class ModalBox : public QDialog {
    Q_OBJECT
public:
    ModalBox(Clock &clock, QWidget *parent);

    void showBox(std::function<void()> whenHidden);

    // How much larger (or smaller) than designed the boxes are shown: the page's
    // scale while it is shown scaled, 1 otherwise.
    static void setBoxScale(double s);
    static double boxScale();
    // Sizes a box to the scale in force and centres it over `over`.
    static void scaleAndCentre(QDialog *box, const QWidget *over);

    // The fill timer: armed when the box is shown, it calls fill().
    Timer fillTimer;

protected:
    virtual void fill() = 0;
    // Escape and the close box.
    virtual void cancel() = 0;
    // Hides the box and runs the opener's continuation.
    void hideBox();

    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::function<void()> whenHidden_;
};

} // namespace lirabel
