#pragma once
// The spoken question series that Quiz, Puzzle and Sentences share: ask, wait for
// a click, judge it, praise or correct, and after the last question arm the
// continue prompt. Each step plays a voice and arms the next one-shot timer of the
// main window, so one voice follows the other and at most one step is pending.

#include <QString>
#include <array>

namespace lirabel {

class MainForm;
class Module1;
class RandomSource;

// A uniformly random order of 0..n-1 in out[0..n-1]: each place is drawn among
// all n and drawn again while the value is already taken.
void drawRandomOrder(RandomSource &random, int n, std::array<int, 12> &out);

// "05", "11": word indices in sound names always take two digits.
QString twoDigits(int n);

class QuestionCycle {
public:
    explicit QuestionCycle(MainForm &form);

    // The common start of a series: CurrentQuestion 0, no input yet, and the first
    // question 750 ms on. The caller has filled QuestionOrder.
    void StartSeries();
    void AskWordQuestion();
    void AskSentenceQuestion();
    void CheckAnswer();

    // The question's sound for word w in the current activity (Quiz or Puzzle),
    // and for sentence s.
    QString wordQuestionSound(int w) const;
    QString sentenceQuestionSound(int s) const;
    QString statementSound(int s) const;
    // The item asked now, kept inside the arrays whatever CurrentQuestion holds.
    int askedItem() const;
    bool answerIsRight() const { return ChosenItem == askedItem(); }

    std::array<int, 12> QuestionOrder{};
    int CurrentQuestion = 0;
    int ChosenItem = 0;
    // The last two praises; kept for the whole run, across series and activities.
    int LastPraise = 0;
    int PraiseBeforeLast = 0;

private:
    void TimerPause_Timer();
    void SoundTimer1_Timer();
    void SoundTimer3_Timer();
    void TimerDelay2_Timer();
    void placeCaptionCentred(int topTwips, int shiftTwips);
    void endSeries(const char *sound, int waitMs);

    MainForm &f;
    Module1 &m;
};

} // namespace lirabel
