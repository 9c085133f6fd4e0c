#pragma once
// An activity whose unit is still to come: present in the menus, enabled by the
// words the topic has, and doing nothing when chosen.

#include "activities/activity.h"

namespace lirabel {

class PendingActivity : public ActivityUnit {
public:
    PendingActivity(Frame &frame, Activity activity, int minWords)
        : ActivityUnit(frame), activity_(activity), minWords_(minWords) {}

    Activity id() const override { return activity_; }
    void start() override {}
    bool available() const override { return m.WordCount >= minWords_; }

private:
    Activity activity_;
    int minWords_;
};

} // namespace lirabel
