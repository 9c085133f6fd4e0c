#pragma once
// Keyboard and one-switch access to the pictures a child would click. The arrow
// keys move a thick coloured frame over the clickable pictures of the page shown
// (and the buttons on it); Space or Enter clicks the framed one as the mouse
// would. Tab and Shift+Tab go over to the picture menu, whose buttons the arrows
// then walk, and back. While a box a child answers is up (the chooser, "Qui joue
// ?", the continue prompt, ...) the same keys go over its controls. With "Switch
// scanning" on, the frame steps to the next picture by itself, so a child with
// one switch (sending Space or Enter) can play; on the Words page it steps over
// the picture menu's buttons too, for the child to choose what to play.
//
// What takes part is found, not listed: a shown, enabled PictureBox whose clicks
// something listens to (PictureBox::clickable), or a shown, enabled button, that
// a mouse click at its centre would reach. core/keyboardreach.h marks the
// exceptions: a control left out, and a picture of pieces taken as one.

#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QWidget;

namespace lirabel {

class MainForm;
class Timer;

class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(MainForm &form);
    ~KeyboardFocus() override;

    // The framed picture while the frame is shown; null otherwise.
    QWidget *focused() const;
    // The Options menu's item.
    QAction *scanningItem() const { return scanningItem_; }
    // The frame's timers were all stopped (an activity starts): scanning goes on.
    void timersStopped();

    // What the keys reach now, in reading order: the page's pictures, or the
    // picture menu's buttons.
    std::vector<QWidget *> pageTargets() const;
    std::vector<QWidget *> menuTargets() const;
    // The box a child answers while it is up and active; null otherwise.
    QWidget *box() const;
    std::vector<QWidget *> boxTargets() const;

    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class Direction { Left, Right, Up, Down };
    bool handleKey(QWidget *receiver, int key, bool shift, bool autoRepeat);
    void move(Direction d);
    void tab(bool forward);
    // The frame to the next (or the previous) of `targets`, round again past the end.
    void step(const std::vector<QWidget *> &targets, bool forward);
    void press();
    void scanStep();
    std::vector<QWidget *> scanTargets() const;
    void setScanning(bool on);
    void showOn(QWidget *target);
    void hideFrame();
    bool inMenu() const;
    // The targets where the focus is: the box's while one is up, the picture
    // menu's while it is there and the menu is open, the page's otherwise.
    std::vector<QWidget *> areaTargets() const;
    // The framed target when it still takes part; null otherwise.
    QWidget *current(const std::vector<QWidget *> &targets) const;

    MainForm &f;
    Timer &scan_;
    QAction *scanningItem_ = nullptr;
    QPointer<QWidget> target_;
    // The last picture framed on the page, to come back to from the menu.
    QPointer<QWidget> pageTarget_;
    QPointer<QWidget> frame_;
    bool shown_ = false;
};

} // namespace lirabel
