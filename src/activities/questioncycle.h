#pragma once
// The spoken question series that Quiz, Puzzle and Sentences share: ask, wait for
// a click, judge it, praise or correct, and after the last question arm the
// continue prompt. Each step plays a voice and arms the next one-shot timer of the
// main window, so one voice follows the other and at most one step is pending.
// The delays count from the moment a voice is asked for; a sound server that is
// slow to start it (an idle sink, a device waking up) would have the next voice cut
// it off, so a step that follows a praise or a correction waits for it to end.
// What differs between the three is asked of the activity through a Questions.

#include <QString>
#include <array>

namespace lirabel {

class Frame;
class SharedState;
class Timer;

// "05", "11": word indices in sound names always take two digits.
QString twoDigits(int n);

// What one activity's questions are.
class Questions {
public:
    virtual ~Questions() = default;
    virtual int questionCount() const = 0;
    virtual QString questionCaption(int item) const = 0;
    virtual QString questionSound(int item) const = 0;
    // The divisor of the question's SoundDelay.
    virtual double questionDivisor() const = 0;
    // Places the strip for the question just captioned, in twips of the window.
    virtual void placeQuestionCaption() = 0;
    // Sentences answer "Oui"/"Non" and then say a statement; the word activities
    // praise or say the clicked word.
    virtual bool answersWithStatements() const { return false; }
    // The word said after a wrong click on item `chosen`.
    virtual QString wrongWordSound(int) const { return {}; }
    virtual void rightAnswer(int) {}
    // Before the question is asked again after a wrong answer.
    virtual void beforeAskingAgain(int) {}
};

class QuestionCycle {
public:
    explicit QuestionCycle(Frame &frame);

    // The common start of a series: CurrentQuestion 0, no input yet, and the first
    // question 750 ms on. The caller has filled QuestionOrder.
    void StartSeries(Questions &questions);
    void AskQuestion();
    void CheckAnswer();
    // The question being asked, said again.
    void replayQuestion();

    QString statementSound(int s) const;
    // The item asked now, kept inside the arrays whatever CurrentQuestion holds.
    int askedItem() const;
    bool answerIsRight() const { return ChosenItem == askedItem(); }
    // A wrong answer is being said back, and the question not asked again yet.
    bool answeringWrong() const;

    std::array<int, 12> QuestionOrder{};
    int CurrentQuestion = 0;
    int ChosenItem = 0;
    // The last two praises; kept for the whole run, across series and activities.
    int LastPraise = 0;
    int PraiseBeforeLast = 0;

private:
    void askNextQuestion();
    void sayWrongWord();
    void sayStatementAnswer();
    void goOnAfterFeedback();
    void endSeries(const char *sound, int waitMs);
    bool stillSpeaking(Timer &t);

    Frame &f;
    SharedState &m;
    // The pause before the next question (and before the first), the wrong
    // word said back, the statement after an answer in Sentences, and the
    // question asked again or the next one after that feedback.
    Timer &nextQuestion_;
    Timer &wrongWord_;
    Timer &statementAnswer_;
    Timer &afterFeedback_;
    Questions *q_ = nullptr;
    // How long the step now due has waited past its own delay for a voice to end.
    int overtimeMs_ = 0;
    // The question whose first answer was taken: a second click at it is no
    // longer a first try.
    int answeredQuestion_ = -1;
    // What the child playing clicked, kept for the teacher.
    void keepAnswer();
};

} // namespace lirabel
