#include "activities/quiz.h"

#include "activities/questioncycle.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/module1.h"

namespace lirabel {

Quiz::Quiz(MainForm &form) : f(form), m(form.m) {
}

void Quiz::mnuQuiz_Click() {
    m.CurrentActivity = 1;
    f.StopAllTimers();
    f.UncheckActivities();
    f.mnuQuiz->setChecked(true);
    m.InputReady = false;
    f.SetCaptionBackColour(QColor(255, 255, 224));
    f.BackGround_1->setBackColor(m.TopicCode == QLatin1String("Farm") ? QColor(0, 255, 115) : QColor(Qt::white));
    f.ShowPage(1);
    f.mnuPlayers->setEnabled(false);
    f.words().ArrangePictures();
    // The questions come in a random order whatever Shuffle says; it only moves
    // the pictures.
    m.services.random.seedFromClock();
    QuestionCycle &cycle = f.cycle();
    drawRandomOrder(m.services.random, m.WordCount, cycle.QuestionOrder);
    // The recorder would talk over the questions.
    f.RecorderButton1->hide();
    f.RecorderButton2->hide();
    cycle.StartSeries();
}

void Quiz::Picture1_Click(int i) {
    if (!m.InputReady)
        return;
    m.InputReady = false;
    f.cycle().ChosenItem = i;
    f.cycle().CheckAnswer();
}

} // namespace lirabel
