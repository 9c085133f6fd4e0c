/*
 * Timers keep their own Enabled flag and interval, while a Clock holds the pending countdowns;
 * every arming replaces the timer's earlier one. A due countdown reaches Timer::onDue through
 * Clock::fire, which runs the handler and re-arms the timer when it is still enabled. QtClock
 * backs each timer with one lazily made single-shot QTimer. ManualClock keeps due times in an
 * ordered map, so that advance() fires them in time order at virtual times.
 */
#include "platform/timer.h"

#include <cassert>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

namespace lirabel {

std::int64_t Clock::wallMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

// Only Clock is a friend of Timer, and friendship is not inherited, so the clock subclasses reach
// the private onDue through this.
void Clock::fire(Timer &t) {
    t.onDue();
}

Timer::Timer(Clock &clock, int intervalMs, Handler handler)
    : clock_(clock), interval_(intervalMs), handler_(std::move(handler)) {
}

// Without this, the clock would keep a pointer to a destroyed timer and could fire it later.
Timer::~Timer() {
    clock_.release(*this);
}

void Timer::setHandler(Handler h) {
    assert(!handler_ && "a timer has one handler");
    handler_ = std::move(h);
}

void Timer::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on) {
        // Each arming bumps armCount_, so that onDue can tell whether its handler re-armed the
        // timer.
        ++armCount_;
        clock_.arm(*this);
    } else {
        clock_.disarm(*this);
    }
}

void Timer::setInterval(int ms) {
    // On a disabled timer the new interval is only stored and is used at the next enabling.
    interval_ = ms;
    if (enabled_) {
        ++armCount_;
        clock_.arm(*this);
    }
}

// A timer disabled after it was armed, but before firing, does nothing here.
void Timer::onDue() {
    if (!enabled_)
        return;
    const auto armedBefore = armCount_;
    if (handler_)
        handler_();
    // A timer that stays enabled repeats, unless the handler re-armed it itself.
    if (enabled_ && armCount_ == armedBefore) {
        ++armCount_;
        clock_.arm(*this);
    }
}

// ---- QtClock

struct QtClock::Impl {
    QElapsedTimer elapsed;
    QHash<Timer *, QTimer *> timers;
    std::uint64_t fired = 0;
};

QtClock::QtClock() : d(std::make_unique<Impl>()) {
    d->elapsed.start();
}

QtClock::~QtClock() {
    qDeleteAll(d->timers);
}

std::int64_t QtClock::nowMs() const {
    return d->elapsed.elapsed();
}

std::uint64_t QtClock::firedCount() const {
    return d->fired;
}

void QtClock::arm(Timer &t) {
    // operator[] inserts a null entry for an unseen timer, so its QTimer is made on the first
    // arming and reused from then on.
    QTimer *&qt = d->timers[&t];
    if (!qt) {
        qt = new QTimer;
        qt->setSingleShot(true);
        qt->setTimerType(Qt::PreciseTimer);
        // The lambda lives as long as qt, so it dies with the QTimer when release() deletes it.
        QObject::connect(qt, &QTimer::timeout, qt, [this, &t] {
            ++d->fired;
            Clock::fire(t);
        });
    }
    // A negative interval counts as 0.
    qt->start(std::max(0, t.interval()));
}

void QtClock::disarm(Timer &t) {
    // Only stopped: the QTimer may be the one whose timeout is being delivered.
    if (QTimer *qt = d->timers.value(&t))
        qt->stop();
}

void QtClock::release(Timer &t) {
    if (QTimer *qt = d->timers.take(&t)) {
        qt->stop();
        // deleteLater, because this may run inside that same QTimer's timeout.
        qt->deleteLater();
    }
}

// ---- ManualClock

void ManualClock::arm(Timer &t) {
    // Disarming first keeps each timer in due_ at most once.
    disarm(t);
    // seq breaks ties, so timers due at the same time fire in the order they were armed.
    Key k{now_ + std::max(0, t.interval()), ++seq_};
    due_.emplace(k, &t);
    byTimer_.emplace(&t, k);
}

void ManualClock::disarm(Timer &t) {
    auto it = byTimer_.find(&t);
    if (it == byTimer_.end())
        return;
    due_.erase(it->second);
    byTimer_.erase(it);
}

std::int64_t ManualClock::nextDueIn() const {
    return due_.empty() ? -1 : due_.begin()->first.at - now_;
}

// Each timer is removed before it fires, so a re-arm in its handler adds a fresh key. For example,
// at now 0 with interval 10, advance(25) fires at 10 and at 20, re-arms for 30, and ends with now_
// at 25.
void ManualClock::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    while (!due_.empty() && due_.begin()->first.at <= end) {
        auto it = due_.begin();
        Timer *t = it->second;
        now_ = it->first.at;
        byTimer_.erase(t);
        due_.erase(it);
        Clock::fire(*t);
    }
    now_ = end;
}

bool ManualClock::advanceToNext(std::int64_t maxMs) {
    const auto in = nextDueIn();
    if (in < 0 || in > maxMs)
        return false;
    // This fires every timer due at that moment, not only the first.
    advance(in);
    return true;
}

} // namespace lirabel
