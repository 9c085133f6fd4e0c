#pragma once
// One row per activity: what the frame needs to offer it (the Activity menu,
// the picture menu and its button's face, the page it plays on) and to
// make its unit. The frame builds its menus, the picture menu and its table of
// units from these rows; a new activity is its own unit and one row in
// activitytable.cpp.

#include <QColor>
#include <functional>
#include <memory>
#include <vector>

#include "activities/activity.h"
#include "core/artwork.h"

namespace lirabel {

class MemoryGame;
class Players;
class QuestionCycle;
class WordsPage;

// What the units are made from: the frame, and the parts that several share.
struct UnitParts {
    Frame &frame;
    WordsPage &words;
    QuestionCycle &cycle;
    Players &players;
    MemoryGame &memory;
    // Keeps a unit a row has made, for as long as the frame lives.
    std::vector<std::unique_ptr<ActivityUnit>> &kept;

    template <class Unit, class... Args> ActivityUnit &keep(Args &&...args) {
        kept.push_back(std::make_unique<Unit>(std::forward<Args>(args)...));
        return *kept.back();
    }
};

struct ActivityRow {
    // The Activity menu's item, and the caption under its picture-menu button.
    const char *menuCaption;
    const char *buttonCaption;
    // The activity's name, spoken (a phrase of the content); a picture-menu
    // button says it before it starts the activity. Null: the button starts it
    // at once.
    const char *nameSound;
    Artwork::MenuFace face;
    Page page;
    // A game of two players: the Players menu changes its players and starts it
    // again, and it cannot start while its players are unknown.
    bool twoPlayers;
    // The voice recorder may stand beside its page.
    bool recorder;
    // The page shows the speaker, which says the question again for children
    // who cannot read the caption strip.
    bool speaker;
    // The activity's name in the class report; null: the report keeps no line
    // for it.
    const char *reportName;
    // Its page in the help window: the page's menu item and its text. Rows that
    // share a page name the same one; the window shows it once.
    const char *helpCaption;
    QString (*helpText)();
    std::function<ActivityUnit &(UnitParts &)> make;
};

// The program's activities, in the menus' order: row i is activityAt(i).
const std::vector<ActivityRow> &activityTable();

} // namespace lirabel
