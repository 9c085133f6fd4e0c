#include "activities/activity.h"

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/widgets.h"

namespace lirabel {

ActivityUnit::ActivityUnit(Frame &frame) : f(frame), m(frame.state()) {
}

void ActivityUnit::captionsOff() {
    f.caption().HideCaption();
}

QPoint ActivityUnit::captionPlace() const {
    const PictureBox *page = f.page(Page::Words);
    return {f.caption().centredLeft(f.widthTwips(), 45), page->topTwips() + page->heightTwips() - 1020};
}

void ActivityUnit::enter(Page page) {
    m.CurrentActivity = id();
    f.StopAllTimers();
    f.markActivity(id());
    m.InputReady = false;
    f.caption().useDefaultBack();
    f.setPlayersEnabled(false);
    f.ShowPage(page);
}

void ActivityUnit::finish(const QString &sound, int waitMs) {
    f.endActivity(sound, waitMs);
}

FrameTimers::FrameTimers(Clock &c)
    : TimerDelay1(c, 1000), TimerDelay2(c, 1750), TimerDelay3(c, 1750), TimerMenu(c, 3000), TimerJigsaw(c, 75),
      TimerPause(c, 1000), TimerSnap(c, 20), TimerContinue(c, 20), TimerFlash(c, 400), TimerButtons(c, 2000),
      SoundTimer1(c, 100), SoundTimer2(c, 600), SoundTimer3(c, 800), Timer1(c, 500), Timer2(c, 500), Timer3(c, 800),
      Timer4(c, 500), Timer5(c, 700), Timer6(c, 1000), TimerMusic(c, 20) {
}

std::array<Timer *, 19> FrameTimers::activityTimers() {
    return {&TimerDelay1,   &TimerDelay2, &TimerDelay3,  &TimerMenu,   &TimerJigsaw, &TimerPause,  &TimerSnap,
            &TimerContinue, &TimerFlash,  &TimerButtons, &SoundTimer1, &SoundTimer2, &SoundTimer3, &Timer1,
            &Timer2,        &Timer3,      &Timer4,       &Timer5,      &Timer6};
}

void FrameTimers::StopAllTimers() {
    for (Timer *t : activityTimers())
        t->setEnabled(false);
}

std::array<Timer *, 6> FrameTimers::savedTimers() {
    return {&TimerDelay2, &TimerJigsaw, &TimerContinue, &SoundTimer1, &TimerDelay1, &TimerPause};
}

void saveTimerStates(FrameTimers &t, SharedState &s) {
    const auto timers = t.savedTimers();
    for (std::size_t i = 0; i < timers.size(); ++i)
        s.SavedTimerStates[i] = timers[i]->enabled();
}

void restoreTimerStates(FrameTimers &t, const SharedState &s) {
    const auto timers = t.savedTimers();
    for (std::size_t i = 0; i < timers.size(); ++i)
        timers[i]->setEnabled(s.SavedTimerStates[i]);
}

} // namespace lirabel
