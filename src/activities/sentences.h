#pragma once
// Sentences: first each sentence's picture is presented large with its statement,
// the pupil stepping through them with the back and next buttons; then all the
// pictures stand together and the questions are asked in a random order.

#include <array>

class QPushButton;

namespace lirabel {

class MainForm;
class Module1;
struct SlotPosition;

// The places of the question phase for 1 to 9 sentences, in twips of the page.
// Returns false for a count or slot without a place.
bool sentenceSlot(int sentenceCount, int slot, SlotPosition &out);
// How far above the bottom of the page the question caption sits, or -1 where the
// start of the questions leaves it alone.
int questionCaptionDistance(int sentenceCount);

class Sentences {
public:
    explicit Sentences(MainForm &form);

    void mnuSentences_Click();
    void ComNext_Click();
    void ComBack_Click();
    // A new question series: new places, new order, no presentation.
    void StartSentenceQuestions();
    void ArrangeSentencePictures();
    void ComputeSentenceSlotPosition(int slot);
    void SentencePicture_Click(int i);

    // The sentence presented: -1 before the first, SentenceCount once the
    // questions have begun.
    int SentenceShown = -1;
    QPushButton *ComBack = nullptr;
    QPushButton *ComNext = nullptr;

private:
    void nextSentence();
    void presentSentence(int s);
    void SoundTimer2_Timer();
    void buttonsBack();

    MainForm &f;
    Module1 &m;
};

} // namespace lirabel
