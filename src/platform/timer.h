#pragma once
// Timers that behave like the classic desktop timer control: a timer has an
// Interval and an Enabled flag and calls its handler every Interval ms until the
// handler (or anyone) disables it. A one-shot timer is one whose handler disables
// it first. Timers run on a Clock, so tests can drive time by hand.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace lirabel {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // The calendar's time, in ms since 1970 (UTC): what a day is counted by.
    virtual std::int64_t wallMs() const;

protected:
    friend class Timer;
    // Arm t to fire t.interval() ms from now, replacing any earlier arming.
    virtual void arm(Timer &t) = 0;
    virtual void disarm(Timer &t) = 0;
    // The timer is going away: forget it entirely.
    virtual void release(Timer &t) { disarm(t); }
    static void fire(Timer &t);
};

class Timer {
public:
    using Handler = std::function<void()>;
    Timer(Clock &clock, int intervalMs, Handler handler = {});
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    bool enabled() const { return enabled_; }
    // Enabling a disabled timer starts its countdown; enabling an enabled one
    // changes nothing. Disabling cancels the countdown.
    void setEnabled(bool on);
    int interval() const { return interval_; }
    // Changing the interval of an enabled timer restarts its countdown.
    void setInterval(int ms);
    // A timer has one owner: a second handler would silently take it from the first.
    void setHandler(Handler h);

private:
    friend class Clock;
    void onDue();

    Clock &clock_;
    int interval_;
    bool enabled_ = false;
    std::uint64_t armCount_ = 0;
    Handler handler_;
};

// The program's clock: Qt's event loop.
class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;
    std::int64_t nowMs() const override;
    // How many timer events have been delivered; for the idle benchmark.
    std::uint64_t firedCount() const;

protected:
    void arm(Timer &t) override;
    void disarm(Timer &t) override;
    void release(Timer &t) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Virtual time for tests: advance() fires every due timer in time order, each at
// its own due time, including timers armed by the handlers while advancing.
class ManualClock final : public Clock {
public:
    std::int64_t nowMs() const override { return now_; }
    // Virtual time from a fixed calendar start (the 1st of September 2026 at
    // 08:00 UTC), so that days are the same on every run.
    std::int64_t wallMs() const override { return wallStart_ + now_; }
    void advance(std::int64_t ms);
    // Advance to the next due timer (if any within maxMs) and fire it; returns
    // false when nothing was due.
    bool advanceToNext(std::int64_t maxMs = 1'000'000);
    // Milliseconds until the next due timer, or -1 when none is armed.
    std::int64_t nextDueIn() const;
    int armedCount() const { return static_cast<int>(due_.size()); }

protected:
    void arm(Timer &t) override;
    void disarm(Timer &t) override;

private:
    struct Key {
        std::int64_t at;
        std::uint64_t seq;
        bool operator<(const Key &o) const { return at != o.at ? at < o.at : seq < o.seq; }
    };
    std::map<Key, Timer *> due_;
    std::map<Timer *, Key> byTimer_;
    std::int64_t now_ = 0;
    static constexpr std::int64_t wallStart_ = 1'788'249'600'000;
    std::uint64_t seq_ = 0;
};

} // namespace lirabel
