/*
 * Gives every activity unit its shared behaviour: it holds references to the frame and the frame's
 * shared state, reads its page and flags from the table row that attach() stores, and sends
 * timers, starts, endings and the caption strip through the frame. attach() must run before
 * page(), twoPlayers(), showsRecorder() or leave(), which all read through the row pointer.
 */
#include "activities/activity.h"

#include "activities/activitytable.h"
#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/widgets.h"
#include "players/playersdialog.h"

namespace lirabel {

ActivityUnit::ActivityUnit(Frame &frame) : f(frame), m(frame.state()) {
}

void ActivityUnit::attach(Activity id, const ActivityRow &row) {
    id_ = id;
    row_ = &row;
}

Page ActivityUnit::page() const {
    return row_->page;
}

bool ActivityUnit::twoPlayers() const {
    return row_->twoPlayers;
}

bool ActivityUnit::showsRecorder() const {
    return row_->recorder;
}

// The Words page stays shown because it takes the place of the activity being left; any other page
// is hidden.
void ActivityUnit::leave() {
    if (page() != Page::Words)
        f.page(page())->hide();
}

void ActivityUnit::captionsOff() {
    f.caption().HideCaption();
}

QPoint ActivityUnit::captionPlace() const {
    const PictureBox *page = f.page(Page::Words);
    // The strip is centred across the window's width and set 1020 twips above the bottom edge of
    // the Words page.
    return {f.caption().centredLeft(f.widthTwips(), 45), page->topTwips() + page->heightTwips() - 1020};
}

QRect ActivityUnit::speakerPlace() const {
    // Below the Words and Puzzle pages' lowest row (8670 at most), right of the
    // caption strip and within the window's client area (9795) at its normal size.
    constexpr int side = 900;
    // A 900-twip square whose right edge sits 240 twips in from PageWidth.
    return {PageWidth - side - 240, 8760, side, side};
}

Timer &ActivityUnit::makeTimer(const QString &name, int intervalMs, Timer::Handler handler) {
    return f.makeTimer(this, name, intervalMs, std::move(handler));
}

void ActivityUnit::enter(Page page) {
    // The activity becomes current before the timers stop, so isCurrent() already names this unit
    // by the time the page shows.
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

void ActivityUnit::askTwoChildren(Players &players, bool keys, std::function<void()> play) {
    f.showRecorderButtons(false);
    players.askFaces(keys, [this, play = std::move(play)](bool known) {
        // The faces may be tapped after another activity has started; the answer is then dropped.
        if (!f.isCurrent(*this))
            return;
        if (known)
            play();
        else
            f.startActivity(Activity::Words);
    });
}

} // namespace lirabel
