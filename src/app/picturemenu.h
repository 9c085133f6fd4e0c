#pragma once
// The picture menu: eight pictures that start the topic chooser or an activity,
// for pupils who cannot read the menus. A small always-on-top tool window beside
// the main window; a click arms a deferred launch of the main window.

#include <QWidget>
#include <array>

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
    void Button_Click(int index);

    // The window's width and the gap beside the main window, in pixels.
    static int widthPx();
    static int gapPx();

    std::array<PictureBox *, 8> Button{};

private:
    MainForm &f;
};

} // namespace lirabel
