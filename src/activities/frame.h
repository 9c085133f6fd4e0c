#pragma once
// What the activities may ask of the main window: the timers, the caption strip,
// the pages, the menu marks, the recorder buttons and the end of an activity.
// The program's frame is MainForm; a test may give a small one of its own.

#include <QColor>
#include <array>
#include <initializer_list>

#include "activities/activity.h"
#include "core/state.h"
#include "platform/timer.h"

class QWidget;

namespace lirabel {

class CaptionStrip;
class PictureBox;

// The main window's timers. Each has one handler, set by the unit that owns it.
struct FrameTimers {
    explicit FrameTimers(Clock &clock);

    Timer TimerDelay1, TimerDelay2, TimerDelay3, TimerMenu, TimerJigsaw, TimerPause, TimerSnap, TimerContinue,
        TimerFlash, TimerButtons, SoundTimer1, SoundTimer2, SoundTimer3, Timer1, Timer2, Timer3, Timer4, Timer5, Timer6,
        TimerMusic;

    // The timers StopAllTimers disables, in its order.
    std::array<Timer *, 19> activityTimers();
    void StopAllTimers();
    // The six timers a dialog opened in the middle of an activity halts and gives
    // back on Cancel, in the order of SavedTimerStates.
    std::array<Timer *, 6> savedTimers();
};

// Which of the timers were running, to be given back when a dialog is cancelled.
void saveTimerStates(FrameTimers &t, SharedState &s);
void restoreTimerStates(FrameTimers &t, const SharedState &s);

// The pages' size in twips.
constexpr int PageWidth = 13935;
constexpr int PageHeight = 9999;
// The caption strip's usual background.
inline const QColor CaptionBack{255, 255, 224};

class Frame {
public:
    virtual ~Frame() = default;

    virtual SharedState &state() = 0;
    virtual FrameTimers &timers() = 0;
    virtual CaptionStrip &caption() = 0;
    virtual void StopAllTimers() = 0;

    virtual PictureBox *page(Page p) const = 0;
    // Shows an activity's page and hides the other four; the title page hides
    // all five.
    virtual void ShowPage(Page p) = 0;
    // The client area's width in twips, and whether the window is maximised.
    virtual int widthTwips() const = 0;
    virtual bool maximized() const = 0;
    virtual QWidget *mainWindow() = 0;

    // Moves the Activity menu's mark to a.
    virtual void markActivity(Activity a) = 0;
    virtual void setPlayersEnabled(bool on) = 0;
    // Off also hides the recorder window: only Words and Sentences offer it.
    virtual void showRecorderButtons(bool on) = 0;
    // The Words and Sentences starts: the recorder goes beside the window and is
    // shown when the teacher keeps it on, or else its buttons are offered.
    virtual void placeRecorder() {}
    // Closing sound, then the continue prompt after waitMs.
    virtual void endActivity(const QString &sound, int waitMs) = 0;
    virtual bool isCurrent(const ActivityUnit &unit) const = 0;
    // Whether the window's key handler sees key presses (Snap's players' keys).
    virtual void setKeyPreview(bool on) = 0;
    // Starts another activity: a two-player game whose players stay unknown
    // hands over to Words.
    virtual void startActivity(Activity a) = 0;

    // A menu halts the activity while it is open; when it closes without a
    // command that stops the timers itself, they go on where they were. A dialog
    // opened from a menu holds them halted until it closes and gives them back.
    virtual void holdHaltedTimers() = 0;
    virtual void resumeHaltedTimers() = 0;
};

} // namespace lirabel
