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

} // namespace lirabel
