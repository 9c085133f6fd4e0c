#pragma once
// One activity of the main window (Words, Quiz, Puzzle, Memory, Snap, Sentences)
// as the frame sees it. The frame keeps one table of units, indexed by Activity,
// and calls the current one; no other code asks which activity is running.

#include <QPoint>
#include <QString>

#include "core/state.h"

namespace lirabel {

class Frame;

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

    virtual Activity id() const = 0;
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
    // A game of two players: the Players menu changes its players and starts it
    // again; with keys when the players answer by key.
    virtual bool twoPlayers() const { return false; }
    virtual bool playersHaveKeys() const { return false; }
    // The voice recorder may stand beside the page.
    virtual bool showsRecorder() const { return false; }
    // A key typed while the main window sees keys (an ASCII code).
    virtual void keyPressed(int) {}
    // A menu that halts the activity has opened; the frame has stopped the timers.
    virtual void pause() {}

protected:
    // The start every activity shares: it becomes the current one, the timers
    // stop, its menu item takes the mark, the page waits, its page shows.
    void enter(Page page);
    // The activity has come to its end: its closing sound (if any), then after
    // waitMs the continue prompt.
    void finish(const QString &sound, int waitMs);

    Frame &f;
    SharedState &m;
};

} // namespace lirabel
