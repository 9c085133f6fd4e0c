#pragma once
// One activity of the main window (Words, Quiz, Puzzle, Memory, Snap, Sentences)
// as the frame sees it. The frame keeps one table of units, indexed by Activity,
// and calls the current one; no other code asks which activity is running.

#include <QPoint>
#include <QRect>
#include <QString>

#include "core/state.h"
#include "platform/timer.h"

namespace lirabel {

class Frame;
class Players;
struct ActivityRow;

// The main window's pages: the title page beneath, and one page for each
// activity but Quiz, which plays on the Words page.
enum class Page { Title, Words, Puzzle, Memory, Snap, Sentences };
constexpr int PageCount = 6;
constexpr int pageIndex(Page p) {
    return static_cast<int>(p);
}
constexpr Page pageAt(int index) {
    return static_cast<Page>(index);
}

class ActivityUnit {
public:
    explicit ActivityUnit(Frame &frame);
    virtual ~ActivityUnit() = default;
    ActivityUnit(const ActivityUnit &) = delete;
    ActivityUnit &operator=(const ActivityUnit &) = delete;

    // The frame gives each unit its row of the table once it has made it.
    void attach(Activity id, const ActivityRow &row);
    Activity id() const { return id_; }
    const ActivityRow &row() const { return *row_; }
    // The page it plays on, whether it is a game of two players (the Players
    // menu changes its players and starts it again) and whether the voice
    // recorder may stand beside it: from its row.
    Page page() const;
    bool twoPlayers() const;
    bool showsRecorder() const;
    // The Activity menu, the picture menu, the topic flow.
    virtual void start() = 0;
    // "Oui" in the continue prompt.
    virtual void startAgain() { start(); }
    // A topic has been loaded into the shared state: take its pictures.
    virtual void topicLoaded() {}
    // Whether the loaded topic has what the activity needs (its menu item).
    virtual bool available() const { return true; }
    // A click on the caption strip: say again what was heard last.
    virtual void replayCaption() {}
    // Captions switched on: place and show the strip where the activity keeps it.
    // False when the activity shows nothing.
    virtual bool showCaptionAgain() { return false; }
    // Captions switched off.
    virtual void captionsOff();
    virtual void shuffleToggled() {}
    // Where the caption strip goes back to after the window changed state, in
    // twips of the window.
    virtual QPoint captionPlace() const;
    // Where the speaker stands on the page, in twips, for an activity whose row
    // shows it: by default in the bottom right corner, below the pictures.
    virtual QRect speakerPlace() const;
    // A game of two players whose players answer by key.
    virtual bool playersHaveKeys() const { return false; }
    // The Players menu has opened: clear what shows the players of the last game.
    virtual void playersChanging() {}
    // "Non" in the continue prompt: the Words page takes the place of this
    // activity's; by default its page is hidden (unless it is the Words page).
    virtual void leave();
    // A click on a picture of the Words page while this unit, sharing that page,
    // is the current activity.
    virtual void wordsPictureClicked(int) {}
    // A key typed while the main window sees keys (an ASCII code).
    virtual void keyPressed(int) {}
    // A menu that halts the activity has opened; the frame has stopped the timers.
    virtual void pause() {}
    // The page has come to be shown scaled to fill the screen, or no longer is.
    virtual void fitChanged() {}
    // Whether the timers of `owner` (as made through the frame) are this unit's
    // or a part's it drives, and so may run only while it is the current one.
    virtual bool drives(const void *owner) const { return owner == this; }

protected:
    // A timer of this unit's own, made through the frame.
    Timer &makeTimer(const QString &name, int intervalMs, Timer::Handler handler);
    // The start every activity shares: it becomes the current one, the timers
    // stop, its menu item takes the mark, the page waits, its page shows.
    void enter(Page page);
    // The activity has come to its end: its closing sound (if any), then after
    // waitMs the continue prompt.
    void finish(const QString &sound, int waitMs);
    // A game for two started with a class: the children tap their faces
    // (Players::askFaces); play() once the players are known, the Words page
    // when they were not given.
    void askTwoChildren(Players &players, bool keys, std::function<void()> play);

    Frame &f;
    SharedState &m;

private:
    Activity id_ = Activity::None;
    const ActivityRow *row_ = nullptr;
};

} // namespace lirabel
