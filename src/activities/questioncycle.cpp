/*
 * Drives a question series through four one-shot timers. nextQuestion_ asks, and CheckAnswer
 * judges a click and arms one of three paths: praise then the next question, the wrong word said
 * back, or for Sentences a statement. afterFeedback_ then asks again or ends the series. The
 * Questions given to StartSeries supply captions, sounds and the rightAnswer and beforeAskingAgain
 * hooks. Steps that must not cut off a voice go through stillSpeaking.
 */
#include "activities/questioncycle.h"

#include <algorithm>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/state.h"
#include "platform/random.h"

namespace lirabel {

namespace {

// Topics whose wrong Sentences answers are met with the statement of the right
// picture: their statements name the item asked for, so hearing the clicked one
// would only confuse.
bool statesTheRightPicture(const QString &code) {
    for (const char *c : {"Months", "School", "Numbers4", "Time2", "Time4"})
        if (code == QLatin1String(c))
            return true;
    return false;
}

// While a voice the next step must not cut off is still heard, the step looks
// again this often; past the longest wait it goes on all the same, so that a sound
// server that never reports the end cannot hold the series.
constexpr int kRecheckMs = 50;
constexpr int kLongestOvertimeMs = 4000;
// From the click on a Sentences answer to the statement, when "Oui"/"Non" is over
// by then; set at each answer, as a wait for the voice shortens it.
constexpr int kStatementAfterMs = 800;

} // namespace

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QuestionCycle::QuestionCycle(Frame &frame)
    : f(frame), m(frame.state()),
      nextQuestion_(f.makeTimer(this, QStringLiteral("nextQuestion"), 1000, [this] { askNextQuestion(); })),
      wrongWord_(f.makeTimer(this, QStringLiteral("wrongWord"), 100, [this] { sayWrongWord(); })),
      statementAnswer_(f.makeTimer(this, QStringLiteral("statementAnswer"), 800, [this] { sayStatementAnswer(); })),
      afterFeedback_(f.makeTimer(this, QStringLiteral("afterFeedback"), 1750, [this] { goOnAfterFeedback(); })) {
}

int QuestionCycle::askedItem() const {
    // CurrentQuestion is clamped to 0..11, so the index stays inside QuestionOrder even after the
    // last question is passed.
    return QuestionOrder[std::clamp(CurrentQuestion, 0, 11)];
}

QString QuestionCycle::statementSound(int s) const {
    return m.topicSound(QLatin1Char('2') + QString::number(s));
}

void QuestionCycle::replayQuestion() {
    if (q_)
        m.PlaySoundFile(q_->questionSound(askedItem()));
}

void QuestionCycle::StartSeries(Questions &questions) {
    q_ = &questions;
    CurrentQuestion = 0;
    overtimeMs_ = 0;
    answeredQuestion_ = -1;
    m.InputReady = false;
    nextQuestion_.setInterval(750);
    nextQuestion_.setEnabled(true);
}

bool QuestionCycle::answeringWrong() const {
    return wrongWord_.enabled() || afterFeedback_.enabled();
}

bool QuestionCycle::stillSpeaking(Timer &t) {
    // While a voice plays, the step re-arms its own timer every 50 ms. After 80 such rechecks the
    // overtime reaches 4000 and the step goes on anyway; the count is reset for the next step.
    if (!m.services.sound.isPlaying() || overtimeMs_ >= kLongestOvertimeMs) {
        overtimeMs_ = 0;
        return false;
    }
    overtimeMs_ += kRecheckMs;
    t.setInterval(kRecheckMs);
    t.setEnabled(true);
    return true;
}

void QuestionCycle::askNextQuestion() {
    if (stillSpeaking(nextQuestion_))
        return;
    nextQuestion_.setEnabled(false);
    AskQuestion();
}

void QuestionCycle::endSeries(const char *sound, int waitMs) {
    f.endActivity(sound ? QString::fromLatin1(sound) : QString(), waitMs);
}

void QuestionCycle::AskQuestion() {
    if (!q_)
        return;
    if (!q_->answersWithStatements())
        f.caption().useWindowTextColour();
    if (CurrentQuestion >= q_->questionCount()) {
        // Only a topic without items gets here: nothing to ask, straight to the prompt.
        endSeries(nullptr, 2000);
        return;
    }
    const int item = askedItem();
    f.caption().SetCaption(q_->questionCaption(item));
    q_->placeQuestionCaption();
    f.caption().ShowCaptionIfOn();
    const QString sound = q_->questionSound(item);
    m.PlaySoundFile(sound);
    // Input opens only after the question's SoundDelay, using the divisor the activity gives.
    f.acceptInputAfter(m.SoundDelay(sound, q_->questionDivisor()));
}

void QuestionCycle::CheckAnswer() {
    if (!q_)
        return;
    f.caption().HideCaption();
    // The answer is recorded before anything plays, with the first-try flag based on earlier
    // clicks at this question.
    keepAnswer();
    const bool right = answerIsRight();
    // Sentences say Oui or Non now and leave advancing to sayStatementAnswer. Word activities go
    // on here.
    if (q_->answersWithStatements()) {
        const bool variant = m.FeedbackVariant == 2;
        if (right)
            m.PlaySoundFile(QString::fromLatin1(variant ? "gen002a.wav" : "gen002.wav"));
        else
            m.PlaySoundFile(QString::fromLatin1(variant ? "gen001a.wav" : "gen001.wav"));
        statementAnswer_.setInterval(kStatementAfterMs);
        statementAnswer_.setEnabled(true);
        return;
    }
    // A right answer to the last question ends the series at once, with no praise.
    if (right && CurrentQuestion + 1 == q_->questionCount()) {
        endSeries("gen110.wav", 3000);
        return;
    }
    if (!right) {
        wrongWord_.setEnabled(true);
        return;
    }
    int d;
    do {
        d = m.services.random.below(9) + 1;
    } while (d == LastPraise || d == PraiseBeforeLast || (CurrentQuestion == 1 && d == 8));
    const QString praise = QStringLiteral("gen10%1.wav").arg(d);
    nextQuestion_.setInterval(m.SoundDelay(praise, 30));
    PraiseBeforeLast = LastPraise;
    LastPraise = d;
    m.PlaySoundFile(praise);
    // Only a right answer marks the item and advances. A wrong one keeps CurrentQuestion, so the
    // same item is asked again.
    q_->rightAnswer(askedItem());
    ++CurrentQuestion;
    nextQuestion_.setEnabled(true);
}

void QuestionCycle::keepAnswer() {
    const bool sentences = q_->answersWithStatements();
    const ItemKey::Kind kind = sentences ? ItemKey::Sentence : ItemKey::Word;
    const int asked = askedItem();
    const int clicked = std::clamp(ChosenItem, 0, 11);
    auto at = [asked](const auto &texts) { return texts[std::size_t(std::clamp(asked, 0, int(texts.size()) - 1))]; };
    const QString text = sentences ? at(m.SentenceStatements) : at(m.IndefiniteWords);
    // The first-try flag holds only for the first answer at a question. A wrong click at question
    // 2 sets answeredQuestion_ to 2, so the retry is recorded as not a first try.
    m.Class.answered({kind, asked}, text, {kind, clicked}, answeredQuestion_ != CurrentQuestion);
    answeredQuestion_ = CurrentQuestion;
}

void QuestionCycle::sayWrongWord() {
    wrongWord_.setEnabled(false);
    if (!q_)
        return;
    const QString sound = q_->wrongWordSound(ChosenItem);
    m.PlaySoundFile(sound);
    afterFeedback_.setInterval(m.SoundDelay(sound, 35));
    afterFeedback_.setEnabled(true);
}

void QuestionCycle::sayStatementAnswer() {
    if (stillSpeaking(statementAnswer_))
        return;
    statementAnswer_.setEnabled(false);
    int s = ChosenItem;
    // Sentences advance here. A wrong answer hears the clicked picture's statement, except in the
    // listed topics, which hear the asked one.
    if (answerIsRight())
        ++CurrentQuestion;
    else if (statesTheRightPicture(m.TopicCode))
        s = askedItem();
    const QString sound = statementSound(s);
    m.PlaySoundFile(sound);
    afterFeedback_.setInterval(m.SoundDelay(sound, 36));
    afterFeedback_.setEnabled(true);
}

void QuestionCycle::goOnAfterFeedback() {
    if (stillSpeaking(afterFeedback_))
        return;
    afterFeedback_.setEnabled(false);
    if (!q_)
        return;
    // Sentences ask the next question, or end once every one is answered right. Word activities
    // get here only after a wrong answer, so the same question is asked again after the
    // beforeAskingAgain hook.
    if (q_->answersWithStatements()) {
        if (CurrentQuestion != q_->questionCount())
            AskQuestion();
        else
            endSeries("success.wav", 3600);
        return;
    }
    q_->beforeAskingAgain(ChosenItem);
    AskQuestion();
}

} // namespace lirabel
