#pragma once
// The Quiz: the Words page turned into questions. Every word of the topic is asked
// once per series, in a random order; the pupil answers by clicking its picture.

#include "activities/activity.h"
#include "activities/questioncycle.h"

namespace lirabel {

class WordsPage;

class Quiz : public ActivityUnit, private Questions {
public:
    Quiz(Frame &frame, WordsPage &words, QuestionCycle &cycle);

    Activity id() const override { return Activity::Quiz; }
    // Starts a series (the Quiz menu item, the picture menu, "Oui", Shuffle).
    void start() override;
    void replayCaption() override { cycle.replayQuestion(); }
    bool showCaptionAgain() override;
    void shuffleToggled() override { start(); }

    // A click on picture i while the Quiz is the current activity.
    void Picture1_Click(int i);

private:
    int questionCount() const override;
    QString questionCaption(int item) const override;
    QString questionSound(int item) const override;
    double questionDivisor() const override { return 50; }
    void placeQuestionCaption() override;
    QString wrongWordSound(int chosen) const override;

    WordsPage &words;
    QuestionCycle &cycle;
};

// Where the word activities keep their caption: centred, `distance` twips above
// the bottom of the Words page.
void placeWordCaption(Frame &f, int distance);

} // namespace lirabel
