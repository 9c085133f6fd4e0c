#include "activities/questioncycle.h"

#include <algorithm>

#include "activities/puzzle.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/module1.h"
#include "platform/random.h"
#include "topics/catalogue.h"

namespace lirabel {

namespace {

constexpr int QuizActivity = 1;
constexpr int PuzzleActivity = 2;
constexpr int SentencesActivity = 6;

// Topics whose wrong Sentences answers are met with the statement of the right
// picture: their statements name the item asked for, so hearing the clicked one
// would only confuse.
bool statesTheRightPicture(const QString &code) {
    for (const char *c : {"Months", "School", "Numbers4", "Time2", "Time4"})
        if (code == QLatin1String(c))
            return true;
    return false;
}

QString topicSound(const QString &code, const QString &rest) {
    return code + QLatin1Char('/') + code + rest + QStringLiteral(".wav");
}

} // namespace

void drawRandomOrder(RandomSource &random, int n, std::array<int, 12> &out) {
    n = std::clamp(n, 0, 12);
    for (int i = 0; i < n; ++i) {
        bool taken;
        do {
            out[i] = random.below(n);
            taken = std::find(out.begin(), out.begin() + i, out[i]) != out.begin() + i;
        } while (taken);
    }
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QuestionCycle::QuestionCycle(MainForm &form) : f(form), m(form.m) {
    f.TimerPause.setHandler([this] { TimerPause_Timer(); });
    f.SoundTimer1.setHandler([this] { SoundTimer1_Timer(); });
    f.SoundTimer3.setHandler([this] { SoundTimer3_Timer(); });
    f.TimerDelay2.setHandler([this] { TimerDelay2_Timer(); });
}

int QuestionCycle::askedItem() const {
    return QuestionOrder[std::clamp(CurrentQuestion, 0, 11)];
}

QString QuestionCycle::wordQuestionSound(int w) const {
    const int digit = m.CurrentActivity == PuzzleActivity ? puzzleQuestionDigit(m.TopicCode) : 3;
    return topicSound(m.TopicCode, QString::number(digit) + twoDigits(w));
}

QString QuestionCycle::sentenceQuestionSound(int s) const {
    return topicSound(m.TopicCode, QLatin1Char('3') + QString::number(s));
}

QString QuestionCycle::statementSound(int s) const {
    return topicSound(m.TopicCode, QLatin1Char('2') + QString::number(s));
}

void QuestionCycle::StartSeries() {
    CurrentQuestion = 0;
    m.InputReady = false;
    f.TimerPause.setInterval(750);
    f.TimerPause.setEnabled(true);
}

void QuestionCycle::TimerPause_Timer() {
    f.TimerPause.setEnabled(false);
    if (m.CurrentActivity == SentencesActivity)
        AskSentenceQuestion();
    else
        AskWordQuestion();
}

void QuestionCycle::placeCaptionCentred(int topTwips, int shiftTwips) {
    f.PlaceCaption((f.widthTwips() - f.LabelFrame->widthTwips()) / 2 - shiftTwips, topTwips);
    f.ShowCaptionIfOn();
}

void QuestionCycle::endSeries(const char *sound, int waitMs) {
    if (sound)
        m.PlaySoundFile(QString::fromLatin1(sound));
    f.Timer3.setInterval(waitMs);
    f.Timer3.setEnabled(true);
}

void QuestionCycle::AskWordQuestion() {
    f.SetCaptionTextColour(f.WindowTextColour());
    if (CurrentQuestion >= m.WordCount) {
        // Only a topic without words gets here: nothing to ask, straight to the prompt.
        endSeries(nullptr, 2000);
        return;
    }
    const int w = askedItem();
    const QString &word = m.CurrentActivity == PuzzleActivity ? m.DefiniteWords[w] : m.IndefiniteWords[w];
    f.SetCaption(QStringLiteral("Trouve ") + word + QLatin1Char('.'));
    placeCaptionCentred(f.BackGround_1->topTwips() + f.BackGround_1->heightTwips() - 990, 0);
    const QString sound = wordQuestionSound(w);
    m.PlaySoundFile(sound);
    f.TimerDelay1.setInterval(m.SoundDelay(sound, 50));
    f.TimerDelay1.setEnabled(true);
}

void QuestionCycle::AskSentenceQuestion() {
    if (CurrentQuestion >= m.SentenceCount) {
        // A topic without sentences has nothing to ask; end as a wordless Quiz does.
        endSeries(nullptr, 2000);
        return;
    }
    const int s = askedItem();
    f.SetCaption(m.SentenceQuestions[std::clamp(s, 0, 8)]);
    // The strip keeps the height the start of the series gave it.
    placeCaptionCentred(f.LabelFrame->topTwips(), 45);
    const QString sound = sentenceQuestionSound(s);
    m.PlaySoundFile(sound);
    f.TimerDelay1.setInterval(m.SoundDelay(sound, 56));
    f.TimerDelay1.setEnabled(true);
}

void QuestionCycle::CheckAnswer() {
    f.HideCaption();
    const bool right = answerIsRight();
    const bool words = m.CurrentActivity == QuizActivity || m.CurrentActivity == PuzzleActivity;
    if (right && words && CurrentQuestion + 1 == m.WordCount) {
        endSeries("gen110.wav", 3000);
        return;
    }
    if (m.CurrentActivity == SentencesActivity) {
        const bool variant = m.FeedbackVariant == 2;
        if (right)
            m.PlaySoundFile(QString::fromLatin1(variant ? "gen002a.wav" : "gen002.wav"));
        else
            m.PlaySoundFile(QString::fromLatin1(variant ? "gen001a.wav" : "gen001.wav"));
        f.SoundTimer3.setEnabled(true);
        return;
    }
    if (!right) {
        f.SoundTimer1.setEnabled(true);
        return;
    }
    int d;
    do {
        d = m.services.random.below(9) + 1;
    } while (d == LastPraise || d == PraiseBeforeLast || (CurrentQuestion == 1 && d == 8));
    const QString praise = QStringLiteral("gen10%1.wav").arg(d);
    f.TimerPause.setInterval(m.SoundDelay(praise, 30));
    PraiseBeforeLast = LastPraise;
    LastPraise = d;
    m.PlaySoundFile(praise);
    if (m.CurrentActivity == PuzzleActivity)
        f.puzzle().BoxSolved[askedItem()] = true;
    ++CurrentQuestion;
    f.TimerPause.setEnabled(true);
}

void QuestionCycle::SoundTimer1_Timer() {
    f.SoundTimer1.setEnabled(false);
    const int digit = m.CurrentActivity == PuzzleActivity ? puzzleWordDigit(m.TopicCode) : 1;
    const QString sound = topicSound(m.TopicCode, QString::number(digit) + twoDigits(ChosenItem));
    m.PlaySoundFile(sound);
    f.TimerDelay2.setInterval(m.SoundDelay(sound, 35));
    f.TimerDelay2.setEnabled(true);
}

void QuestionCycle::SoundTimer3_Timer() {
    f.SoundTimer3.setEnabled(false);
    int s = f.words().LastClickedPicture;
    if (answerIsRight())
        ++CurrentQuestion;
    else if (statesTheRightPicture(m.TopicCode))
        s = askedItem();
    const QString sound = statementSound(s);
    m.PlaySoundFile(sound);
    f.TimerDelay2.setInterval(m.SoundDelay(sound, 36));
    f.TimerDelay2.setEnabled(true);
}

void QuestionCycle::TimerDelay2_Timer() {
    f.TimerDelay2.setEnabled(false);
    if (m.CurrentActivity == SentencesActivity) {
        if (CurrentQuestion != m.SentenceCount)
            AskSentenceQuestion();
        else
            endSeries("success.wav", 3600);
        return;
    }
    if (m.CurrentActivity == PuzzleActivity)
        f.puzzle().CoverAgain(ChosenItem);
    AskWordQuestion();
}

} // namespace lirabel
