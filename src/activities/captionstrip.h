#pragma once
// The caption strip: the text of what was heard, framed by a space on each side,
// over the current page. It shows only while Captions is on; a click on it
// replays what was heard. The two-player games also use it for turns and
// winners, flashing when a game is won.

#include <QColor>
#include <QString>

class QWidget;

namespace lirabel {

class ClickLabel;
class PictureBox;
class SharedState;
class Timer;
class TimerSet;

class CaptionStrip {
public:
    // The flashing message's timer is made in `timers`, so that a menu halts it.
    CaptionStrip(QWidget *client, SharedState &s, TimerSet &timers);

    PictureBox *LabelFrame = nullptr;
    ClickLabel *Label = nullptr;

    // Sets the caption to " text ", sizes the frame to it; does not place or show it.
    void SetCaption(const QString &text);
    void PlaceCaption(int leftTwips, int topTwips);
    // Left of a strip centred on the window, less shift.
    int centredLeft(int windowWidthTwips, int shiftTwips = 0) const;
    void ShowCaptionIfOn();
    // Shows it whatever Captions says (the option has just been switched on).
    void ShowCaption();
    void HideCaption();
    void SetCaptionTextColour(const QColor &c);
    void SetCaptionBackColour(const QColor &c);
    // The usual colours: the window's text colour on light yellow.
    void useWindowTextColour();
    void useDefaultBack();
    // Starts and stops the flashing message.
    void startFlashing();
    void stopFlashing();

private:
    SharedState &m;
    Timer &flash_;
};

} // namespace lirabel
