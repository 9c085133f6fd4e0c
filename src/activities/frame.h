#pragma once
// What the activities may ask of the main window: their timers, the caption strip,
// the pages, the menu marks, the recorder buttons and the end of an activity.
// The program's frame is MainForm; a test may give a small one of its own.

#include "activities/activity.h"
#include "activities/timerset.h"
#include "core/state.h"
#include "platform/timer.h"
#include <QColor>

class QWidget;

namespace lirabel {

class CaptionStrip;
class PictureBox;

// The pages' size in twips.
constexpr int PageWidth = 13935;
constexpr int PageHeight = 9999;
// The caption strip's usual background.
inline const QColor CaptionBack{255, 255, 224};

class Frame {
public:
    virtual ~Frame() = default;

    virtual SharedState &state() = 0;
    // Every timer of the activities and of the frame's flow.
    virtual TimerSet &timers() = 0;
    // A timer of `owner`, named by what it does. The frame stops it with the
    // others when an activity starts, and halts it while a menu, Help or a dialog
    // opened from a menu is up.
    Timer &makeTimer(const void *owner, const QString &name, int intervalMs, Timer::Handler handler = {},
                     TimerSet::OnDialog onDialog = TimerSet::OnDialog::GiveBack) {
        return timers().make(owner, name, intervalMs, std::move(handler), onDialog);
    }
    virtual CaptionStrip &caption() = 0;
    virtual void StopAllTimers() = 0;
    // The page takes clicks again after ms: a word or a question is being said.
    virtual void acceptInputAfter(int ms) = 0;

    virtual PictureBox *page(Page p) const = 0;
    // Shows an activity's page and hides the other four; the title page hides
    // all five.
    virtual void ShowPage(Page p) = 0;
    // The client area's width in twips, and whether the window is maximised.
    virtual int widthTwips() const = 0;
    virtual bool maximized() const = 0;
    // The page is shown scaled to fill the screen (Fit to screen).
    virtual bool fitted() const = 0;
    virtual QWidget *mainWindow() = 0;

    // Moves the Activity menu's mark to a.
    virtual void markActivity(Activity a) = 0;
    virtual void setPlayersEnabled(bool on) = 0;
    // Off also hides the recorder window: only Words and Sentences offer it.
    virtual void showRecorderButtons(bool on) = 0;
    // The Words and Sentences starts: the recorder goes beside the window and is
    // shown when the teacher keeps it on, or else its buttons are offered.
    virtual void placeRecorder() {}
    // The current activity's speaker goes where its unit now says (speakerPlace).
    virtual void placeSpeaker() {}
    // Closing sound, then the continue prompt after waitMs.
    virtual void endActivity(const QString &sound, int waitMs) = 0;
    virtual bool isCurrent(const ActivityUnit &unit) const = 0;
    // The current activity's unit; none on the title page.
    virtual ActivityUnit *current() const = 0;
    // Whether the window's key handler sees key presses (Snap's players' keys).
    virtual void setKeyPreview(bool on) = 0;
    // Starts another activity: a two-player game whose players stay unknown
    // hands over to Words.
    virtual void startActivity(Activity a) = 0;

    // A menu or Help halts the activity while it is open: haltTimers() stops
    // every timer and remembers those that ran. A menu that closes without a
    // command that stops the timers itself gives them back a moment later. A
    // dialog opened over the page (from the Options menu) holds them until it
    // closes, then gives back what the menu halted and, when it was cancelled,
    // what it stopped itself (TimerSet::haltForDialog).
    virtual void haltTimers() = 0;
    virtual void resumeHaltedTimers() = 0;
    virtual void haltForDialog() = 0;
    virtual void resumeAfterDialog(bool cancelled) = 0;
};

} // namespace lirabel
