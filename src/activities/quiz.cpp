/*
 * Gives the word activities their Questions. Captions come from the topic's definite or indefinite
 * words, and question and wrong-word sounds join an activity digit with a two-digit item index.
 * The caption is centred above the bottom of the Words page. Quiz uses the indefinite form, asks
 * in a random order and judges a click on a Words picture through the shared cycle.
 */
#include "activities/quiz.h"

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "activities/words.h"
#include "core/widgets.h"
#include "platform/random.h"
#include "topics/catalogue.h"

namespace lirabel {

WordQuestions::WordQuestions(Frame &frame, bool definite) : wf(frame), ws(frame.state()), definite_(definite) {
}

int WordQuestions::questionCount() const {
    return ws.WordCount;
}

QString WordQuestions::questionCaption(int item) const {
    return wordQuestionCaption(definite_ ? ws.DefiniteWords[item] : ws.IndefiniteWords[item]);
}

QString WordQuestions::questionSound(int item) const {
    return ws.topicSound(QString::number(questionDigit()) + twoDigits(item));
}

QString WordQuestions::wrongWordSound(int chosen) const {
    return ws.topicSound(QString::number(wordDigit()) + twoDigits(chosen));
}

void WordQuestions::placeCentred(int distance) {
    const PictureBox *page = wf.page(Page::Words);
    // The caption stands `distance` twips above the page's bottom edge: 990 for a question, 1020
    // when shown again.
    wf.caption().PlaceCaption(wf.caption().centredLeft(wf.widthTwips()),
                              page->topTwips() + page->heightTwips() - distance);
}

void WordQuestions::placeQuestionCaption() {
    placeCentred(990);
}

bool WordQuestions::showWordCaptionAgain() {
    placeCentred(1020);
    wf.caption().ShowCaption();
    return true;
}

Quiz::Quiz(Frame &frame, WordsPage &w, QuestionCycle &c)
    : ActivityUnit(frame), WordQuestions(frame, false), words(w), cycle(c) {
}

void Quiz::start() {
    enter(Page::Words);
    words.preparePage();
    // The questions come in a random order whatever Shuffle says; it only moves
    // the pictures.
    m.services.random.seedFromClock();
    drawRandomOrder(m.services.random, m.WordCount, cycle.QuestionOrder);
    // The recorder would talk over the questions.
    f.showRecorderButtons(false);
    cycle.StartSeries(*this);
}

void Quiz::wordsPictureClicked(int i) {
    if (!m.InputReady)
        return;
    // Input closes at the first click, so a second click cannot be judged before the cycle reopens
    // it.
    m.InputReady = false;
    cycle.ChosenItem = i;
    cycle.CheckAnswer();
}

} // namespace lirabel
