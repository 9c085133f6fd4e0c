#pragma once
// The continue prompt: when an activity has ended and its closing sound has had
// time to be heard, a small box asks aloud and in writing "Encore une fois?".
// "Oui" starts the same activity again, "Non" returns to the Words page. The box
// is modal without a nested event loop: the main window's timers go on firing and
// the answer is carried out by them.

#include <QDialog>

#include "platform/timer.h"

class QPushButton;

namespace lirabel {

class ClickLabel;
class MainForm;
class Program;

class ContinueBox : public QDialog {
    Q_OBJECT
public:
    explicit ContinueBox(MainForm &form);

    // An activity has ended: the box asks after waitMs, once its closing sound
    // has had time to be heard.
    void askAfter(int waitMs);
    void ask();
    // The answer, once the box has gone: the activity starts again.
    void startAgain();

    void questionClicked();
    void yesClicked();
    void noClicked();

    ClickLabel *question = nullptr;
    QPushButton *yesButton = nullptr;
    QPushButton *noButton = nullptr;
    Timer yesAnswer;
    Timer noAnswer;
    // Made through the main window, which halts them with the activities'.
    Timer &asking_;
    Timer &againStart_;

protected:
    void reject() override; // left only through "Oui" or "Non"
    void closeEvent(QCloseEvent *e) override;

private:
    void carryOutYes();
    void carryOutNo();

    MainForm &f;
    Program &m;
};

} // namespace lirabel
