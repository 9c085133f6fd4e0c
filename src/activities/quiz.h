#pragma once
// The Quiz: the Words page turned into questions. Every word of the topic is asked
// once per series, in a random order; the pupil answers by clicking its picture.

#include "activities/activity.h"
#include "activities/questioncycle.h"

namespace lirabel {

class WordsPage;

// The questions of the word activities (Quiz and Puzzle): "Trouve " and the word,
// the caption centred near the bottom of the page, the clicked word said after a
// wrong answer.
class WordQuestions : public Questions {
public:
    WordQuestions(Frame &frame, bool definite);

    int questionCount() const override;
    QString questionCaption(int item) const override;
    QString questionSound(int item) const override;
    double questionDivisor() const override { return 50; }
    void placeQuestionCaption() override;
    QString wrongWordSound(int chosen) const override;
    // Captions switched on in the middle of a series.
    bool showWordCaptionAgain();

protected:
    // The digits of the question's and of the clicked word's sound names.
    virtual int questionDigit() const = 0;
    virtual int wordDigit() const = 0;

private:
    void placeCentred(int distance);

    Frame &wf;
    const SharedState &ws;
    bool definite_;
};

class Quiz : public ActivityUnit, private WordQuestions {
public:
    Quiz(Frame &frame, WordsPage &words, QuestionCycle &cycle);

    // Starts a series (the Quiz menu item, the picture menu, "Oui", Shuffle).
    void start() override;
    void replayCaption() override { cycle.replayQuestion(); }
    bool showCaptionAgain() override { return showWordCaptionAgain(); }
    void shuffleToggled() override { start(); }

    // A click on picture i while the Quiz is the current activity: the answer.
    void wordsPictureClicked(int i) override;
    bool drives(const void *owner) const override { return ActivityUnit::drives(owner) || owner == &cycle; }

private:
    int questionDigit() const override { return 3; }
    int wordDigit() const override { return 1; }

    WordsPage &words;
    QuestionCycle &cycle;
};

} // namespace lirabel
