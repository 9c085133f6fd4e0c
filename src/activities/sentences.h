#pragma once
// Sentences: first each sentence's picture is presented large with its statement,
// the pupil stepping through them with the back and next buttons; then all the
// pictures stand together and the questions are asked in a random order.

#include <array>

#include "activities/activity.h"
#include "activities/picturegrid.h"
#include "activities/questioncycle.h"

class QPushButton;

namespace lirabel {

class PictureBox;

// The places of the question phase for 1 to 9 sentences, in twips of the page.
// Returns false for a count or slot without a place.
bool sentenceSlot(int sentenceCount, int slot, SlotPosition &out);
// How far above the bottom of the page the question caption sits, or -1 where the
// start of the questions leaves it alone.
int questionCaptionDistance(int sentenceCount);

class Sentences : public ActivityUnit, private Questions {
public:
    Sentences(Frame &frame, QuestionCycle &cycle);

    void start() override { mnuSentences_Click(); }
    // "Oui" asks the questions again, without the presentation.
    void startAgain() override { StartSentenceQuestions(); }
    void topicLoaded() override;
    void fitChanged() override { refreshPictures(); }
    bool available() const override { return m.SentenceCount > 0; }
    void replayCaption() override;
    bool showCaptionAgain() override;
    QPoint captionPlace() const override;
    QRect speakerPlace() const override;
    bool drives(const void *owner) const override { return ActivityUnit::drives(owner) || owner == &cycle; }

    void mnuSentences_Click();
    void ComNext_Click();
    void ComBack_Click();
    // A new question series: new places, new order, no presentation.
    void StartSentenceQuestions();
    void ArrangeSentencePictures();
    void SentencePicture_Click(int i);

    // 0..8 the question phase's pictures, 12 the one presented.
    std::array<PictureBox *, 13> SentencePicture{};
    // The sentence presented: -1 before the first, SentenceCount once the
    // questions have begun.
    int SentenceShown = -1;
    QPushButton *ComBack = nullptr;
    QPushButton *ComNext = nullptr;
    PictureGrid grid;

private:
    int questionCount() const override;
    QString questionCaption(int item) const override;
    QString questionSound(int item) const override;
    double questionDivisor() const override { return 56; }
    void placeQuestionCaption() override;
    bool answersWithStatements() const override { return true; }

    QPixmap readPicture(int s, bool counted = true) const;
    // Reads the pictures again when the page is now shown at another scale (Fit
    // to screen) than they were read for; one that cannot be read again stays.
    void refreshPictures();
    void nextSentence();
    void presentSentence(int s);
    void sayStatement();
    void buttonsBack();
    int pageBottom() const;

    QuestionCycle &cycle;
    // The statement said once its picture shows; the buttons given back once it
    // has been heard, or (after Back) after a while whatever the sound.
    Timer &sayStatement_;
    Timer &buttonsAfterStatement_;
    Timer &buttonsAfterBack_;
    double picturesScale_ = 1;
};

} // namespace lirabel
