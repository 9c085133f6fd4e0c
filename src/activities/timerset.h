#pragma once
// The timers of the activities and of the frame's flow, made through the frame.
// Each belongs to an owner and has a name that says what it does; the set can
// stop them all when an activity starts, and halt them while a menu, Help or a
// dialog opened from a menu is up, to give back the ones that were running.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/timer.h"

namespace lirabel {

class TimerSet {
public:
    explicit TimerSet(Clock &clock) : clock_(clock) {}
    TimerSet(const TimerSet &) = delete;
    TimerSet &operator=(const TimerSet &) = delete;

    // What a dialog opened over the page does, when it is cancelled, to a timer
    // it stopped: gives it back, or drops it (a question still to be asked).
    enum class OnDialog { GiveBack, Drop };
    // A new timer of `owner`, disabled; names are unique in the set.
    Timer &make(const void *owner, const QString &name, int intervalMs, Timer::Handler handler = {},
                OnDialog onDialog = OnDialog::GiveBack);
    // The timer of that name (tests, diagnostics); null when there is none.
    Timer *find(const QString &name) const;
    Timer &named(const QString &name) const;
    std::vector<Timer *> all() const;
    // Who made a timer of the set, and its name; null and empty for another timer.
    const void *ownerOf(const Timer &timer) const;
    QString nameOf(const Timer &timer) const;

    void stopAll();
    // Stops every timer and remembers those that ran; what an earlier halt has
    // not given back yet stays owed.
    void halt();
    // Whether a halt is owed.
    bool halted() const { return halted_; }
    // Gives back what the halts took, once.
    void resume();
    // A dialog opened over the page: stops every timer, keeping what a menu has
    // halted owed. Closed, it gives back what the menu halted and, when it was
    // cancelled, what it stopped itself (but the timers it drops).
    void haltForDialog();
    void resumeAfterDialog(bool cancelled);
    // Forgets what is owed: something new has started.
    void forget();

private:
    struct Entry {
        const void *owner;
        QString name;
        std::unique_ptr<Timer> timer;
        OnDialog onDialog;
        bool wasRunning = false;
        bool stoppedByDialog = false;
    };
    Clock &clock_;
    std::vector<Entry> entries_;
    bool halted_ = false;
};

} // namespace lirabel
