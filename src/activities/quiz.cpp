#include "activities/quiz.h"

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "activities/words.h"
#include "core/widgets.h"
#include "platform/random.h"

namespace lirabel {

void placeWordCaption(Frame &f, int distance) {
    const PictureBox *page = f.page(1);
    f.caption().PlaceCaption(f.caption().centredLeft(f.widthTwips()), page->topTwips() + page->heightTwips() - distance);
}

Quiz::Quiz(Frame &frame, WordsPage &w, QuestionCycle &c) : ActivityUnit(frame), words(w), cycle(c) {
    words.sharePage(*this, [this](int i) { Picture1_Click(i); });
}

void Quiz::start() {
    enter(1);
    words.preparePage();
    // The questions come in a random order whatever Shuffle says; it only moves
    // the pictures.
    m.services.random.seedFromClock();
    drawRandomOrder(m.services.random, m.WordCount, cycle.QuestionOrder);
    // The recorder would talk over the questions.
    f.showRecorderButtons(false);
    cycle.StartSeries(*this);
}

void Quiz::Picture1_Click(int i) {
    if (!m.InputReady)
        return;
    m.InputReady = false;
    cycle.ChosenItem = i;
    cycle.CheckAnswer();
}

bool Quiz::showCaptionAgain() {
    placeWordCaption(f, 1020);
    f.caption().ShowCaption();
    return true;
}

int Quiz::questionCount() const {
    return m.WordCount;
}

QString Quiz::questionCaption(int item) const {
    return QStringLiteral("Trouve ") + m.IndefiniteWords[item] + QLatin1Char('.');
}

QString Quiz::questionSound(int item) const {
    return m.topicSound(QLatin1Char('3') + twoDigits(item));
}

void Quiz::placeQuestionCaption() {
    placeWordCaption(f, 990);
}

QString Quiz::wrongWordSound(int chosen) const {
    return m.topicSound(QLatin1Char('1') + twoDigits(chosen));
}

} // namespace lirabel
