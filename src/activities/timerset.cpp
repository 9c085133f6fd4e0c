/*
 * Owns every timer it makes and finds one by name or by address with a linear scan of entries_.
 * Two pairs of calls stop timers and later start them again, each pair keeping flags in the
 * entries. halt() and resume() record which timers were running. haltForDialog() and
 * resumeAfterDialog() add a per-timer flag for a cancelled dialog and then hand over to resume().
 */
#include "activities/timerset.h"

#include <stdexcept>
#include <utility>

namespace lirabel {

Timer &TimerSet::make(const void *owner, const QString &name, int intervalMs, Timer::Handler handler,
                      OnDialog onDialog) {
    // A duplicate name throws before anything is added.
    if (find(name))
        throw std::logic_error("two timers named " + name.toStdString());
    // Each Timer lives in a unique_ptr, so the returned reference stays valid when the vector
    // grows.
    entries_.push_back({owner, name, std::make_unique<Timer>(clock_, intervalMs, std::move(handler)), onDialog});
    return *entries_.back().timer;
}

Timer *TimerSet::find(const QString &name) const {
    for (const Entry &e : entries_)
        if (e.name == name)
            return e.timer.get();
    return nullptr;
}

Timer &TimerSet::named(const QString &name) const {
    if (Timer *t = find(name))
        return *t;
    throw std::logic_error("no timer named " + name.toStdString());
}

std::vector<Timer *> TimerSet::all() const {
    std::vector<Timer *> timers;
    for (const Entry &e : entries_)
        timers.push_back(e.timer.get());
    return timers;
}

const void *TimerSet::ownerOf(const Timer &timer) const {
    for (const Entry &e : entries_)
        if (e.timer.get() == &timer)
            return e.owner;
    return nullptr;
}

QString TimerSet::nameOf(const Timer &timer) const {
    for (const Entry &e : entries_)
        if (e.timer.get() == &timer)
            return e.name;
    return {};
}

void TimerSet::stopAll() {
    for (Entry &e : entries_)
        e.timer->setEnabled(false);
}

void TimerSet::halt() {
    for (Entry &e : entries_) {
        // On a second halt before resume(), a timer the first halt stopped is now disabled; the
        // halted_ term keeps it owed.
        e.wasRunning = (halted_ && e.wasRunning) || e.timer->enabled();
        e.timer->setEnabled(false);
    }
    halted_ = true;
}

void TimerSet::resume() {
    // Without a halt, the wasRunning flags left from an earlier round are not acted on.
    if (!halted_)
        return;
    halted_ = false;
    for (Entry &e : entries_)
        if (e.wasRunning)
            e.timer->setEnabled(true);
}

void TimerSet::haltForDialog() {
    for (Entry &e : entries_) {
        // Drop timers are never marked, so a cancelled dialog leaves them stopped. wasRunning and
        // halted_ are untouched, so a menu's halt stays owed.
        e.stoppedByDialog = e.timer->enabled() && e.onDialog == OnDialog::GiveBack;
        e.timer->setEnabled(false);
    }
}

void TimerSet::resumeAfterDialog(bool cancelled) {
    for (Entry &e : entries_)
        if (cancelled && std::exchange(e.stoppedByDialog, false))
            e.timer->setEnabled(true);
    resume();
}

void TimerSet::forget() {
    // The wasRunning flags stay, but the next halt() rewrites them because halted_ is now false.
    halted_ = false;
}

} // namespace lirabel
