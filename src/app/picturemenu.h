#pragma once
// The picture menu: pictures that start the topic chooser or an activity (one per
// row of the activity table),
// for pupils who cannot read the menus. A small always-on-top tool window beside
// the main window; a click arms a deferred launch of the main window.

#include <QPixmap>
#include <QWidget>
#include <vector>

class QLabel;

namespace lirabel {

class MainForm;
class PictureBox;

class PictureMenu : public QWidget {
    Q_OBJECT
public:
    explicit PictureMenu(MainForm &form);

    // Places the window beside the main window (pulled back onto the screen) and
    // shows it on top; an open menu is only moved and raised.
    void openBeside();
    // Moves the shown window to its place beside the main window: beside its
    // frame, or for a window that fills its screen, in the side windows' column
    // beside the page.
    void placeBeside();
    // Starts the button's activity through its deferred launch; with the option
    // "Say the activity's name first", an activity button pressed for the first
    // time in a topic says its activity's name instead, when the content has it
    // (and keeps a frame until another button is pressed).
    void Button_Click(int index);
    // A new topic: every button says its name again at its next press.
    void forgetNames();
    // Dims the buttons of the activities the Activity menu greys out (and all but
    // Topic while no topic is loaded); a dimmed button takes no clicks.
    void showAvailable();

    // Docks the menu in `into` (the main window's client area, for Fit to screen)
    // or, given null, makes it the floating window again; shown or hidden as it was.
    void dock(QWidget *into);
    bool docked() const { return !isWindow(); }

    // The window's width and the gap beside the main window, in pixels; its
    // height for that many activities.
    static int widthPx();
    static int gapPx();
    static int heightPx(int activities);

    // 0 the topic chooser, k the activity of row k-1.
    std::vector<PictureBox *> Button;
    std::vector<QLabel *> Caption;

private:
    MainForm &f;
    std::vector<QPixmap> face_, dimmed_;
    std::vector<bool> named_;
};

} // namespace lirabel
