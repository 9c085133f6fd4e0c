#include "app/continueprompt.h"

#include <QCloseEvent>
#include <QPushButton>

#include "activities/activity.h"
#include "activities/captionstrip.h"
#include "app/mainform.h"
#include "app/program.h"
#include "core/modalbox.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

ContinueBox::ContinueBox(MainForm &form)
    : QDialog(&form, Qt::Dialog | Qt::CustomizeWindowHint), TimerDelayYes(form.m.services.clock, 1000),
      TimerDelayNo(form.m.services.clock, 1000),
      // A dialog opened while the question waits drops it: the teacher has taken over.
      asking_(form.makeTimer(
          this, QStringLiteral("continueAsking"), 1000, [this] { ask(); }, TimerSet::OnDialog::Drop)),
      againStart_(form.makeTimer(this, QStringLiteral("continueStart"), 20, [this] { startAgain(); })), f(form),
      m(form.m) {
    setWindowModality(Qt::ApplicationModal);
    setBlankTitle(this);
    setUpBoxWindow(this, 3405, 1830);

    question = new ClickLabel(this);
    question->setText(QStringLiteral("Encore une fois?"));
    QFont big(QStringLiteral("Comic Sans MS"));
    big.setPointSizeF(15.75);
    question->setFont(big);
    question->setAlignment(Qt::AlignCenter);
    question->setToolTip(QStringLiteral("Again?"));
    question->setGeometry(twipsRect(0, 240, 3375, 495));
    connect(question, &ClickLabel::clicked, this, [this] { questionClicked(); });

    CommandYes = addBoxButton(this, QStringLiteral("Oui"), 360, 1080);
    CommandNo = addBoxButton(this, QStringLiteral("Non"), 1800, 1080);
    setTabOrder(CommandYes, CommandNo);
    connect(CommandYes, &QPushButton::clicked, this, [this] { CommandYes_Click(); });
    connect(CommandNo, &QPushButton::clicked, this, [this] { CommandNo_Click(); });

    TimerDelayYes.setHandler([this] { TimerDelayYes_Timer(); });
    TimerDelayNo.setHandler([this] { TimerDelayNo_Timer(); });
}

void ContinueBox::askAfter(int waitMs) {
    asking_.setInterval(waitMs);
    asking_.setEnabled(true);
}

void ContinueBox::ask() {
    asking_.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("FG001.wav"));
    move(f.geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    CommandYes->setFocus();
}

void ContinueBox::questionClicked() {
    m.PlaySoundFile(QStringLiteral("FG001.wav"));
}

void ContinueBox::CommandYes_Click() {
    // The last answer given within the second is the one carried out, a full
    // second after it was given, so that its sound is heard with the box still up.
    TimerDelayNo.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("gen002.wav"));
    TimerDelayYes.setEnabled(false);
    TimerDelayYes.setEnabled(true);
}

void ContinueBox::CommandNo_Click() {
    TimerDelayYes.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("gen001.wav"));
    TimerDelayNo.setEnabled(false);
    TimerDelayNo.setEnabled(true);
}

void ContinueBox::TimerDelayYes_Timer() {
    TimerDelayYes.setEnabled(false);
    againStart_.setEnabled(true);
    hide();
}

void ContinueBox::TimerDelayNo_Timer() {
    TimerDelayNo.setEnabled(false);
    m.CurrentActivity = Activity::Words;
    // The Words page at once, while the box closes; the Words start does the rest.
    for (ActivityUnit *u : f.units())
        u->leave();
    f.page(Page::Words)->show();
    f.caption().HideCaption();
    f.setPlayersEnabled(false);
    f.markActivity(Activity::Words);
    againStart_.setEnabled(true);
    hide();
}

void ContinueBox::startAgain() {
    againStart_.setEnabled(false);
    f.caption().stopFlashing();
    if (ActivityUnit *u = f.current())
        u->startAgain();
}

void ContinueBox::reject() {
}

void ContinueBox::closeEvent(QCloseEvent *e) {
    e->ignore();
}

} // namespace lirabel
