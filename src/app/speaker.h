#pragma once
// The speaker: a loudspeaker on the page for children who cannot read the caption
// strip. Pressed, it says the question again, as a click on the strip does,
// whether captions are on or off. Each page an activity with a speaker (its row's
// flag) plays on has one, shown while such an activity is the current one; as a
// child of its page it is scaled with the page when the page is fitted to the
// screen.

#include <array>
#include <functional>
#include <vector>

#include "activities/activitytable.h"

namespace lirabel {

class Frame;
class PictureBox;

class Speakers {
public:
    Speakers(Frame &frame, const std::vector<ActivityRow> &rows, std::function<void()> pressed);

    // The page shown or the activity has changed: the current activity's speaker
    // shows when its page does, where its unit says, and no other.
    void follow(const ActivityUnit *current, Page shown);
    // The speaker on page p; null on a page no activity with a speaker plays on.
    PictureBox *on(Page p) const { return buttons_[pageIndex(p)]; }

private:
    std::array<PictureBox *, PageCount> buttons_{};
};

} // namespace lirabel
