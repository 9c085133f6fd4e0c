#include "app/continueprompt.h"

#include <QCloseEvent>
#include <QPushButton>

#include "activities/activity.h"
#include "activities/captionstrip.h"
#include "app/mainform.h"
#include "app/program.h"
#include "core/artwork.h"
#include "core/keyboardreach.h"
#include "core/modalbox.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {
// The answer buttons' top and height (twips) and their signs' side (pixels), as
// designed; the box scales them all.
constexpr int SignTop = 960;
constexpr int SignButtonHeight = 690;
constexpr int SignPx = 36;
} // namespace

ContinueBox::ContinueBox(MainForm &form)
    : QDialog(&form, Qt::Dialog | Qt::CustomizeWindowHint), yesAnswer(form.m.services.clock, 1000),
      noAnswer(form.m.services.clock, 1000),
      // A dialog opened while the question waits drops it: the teacher has taken over.
      asking_(form.makeTimer(
          this, QStringLiteral("continueAsking"), 1000, [this] { ask(); }, TimerSet::OnDialog::Drop)),
      againStart_(form.makeTimer(this, QStringLiteral("continueStart"), 20, [this] { startAgain(); })), f(form),
      m(form.m) {
    setWindowModality(Qt::ApplicationModal);
    setBlankTitle(this);
    setUpBoxWindow(this, 3405, 1830);
    setKeyboardReach(this, KeyboardReach::Box);

    question = new ClickLabel(this);
    question->setText(QStringLiteral("Encore une fois?"));
    QFont big(QStringLiteral("Comic Sans MS"));
    big.setPointSizeF(15.75);
    question->setFont(big);
    question->setAlignment(Qt::AlignCenter);
    question->setToolTip(QStringLiteral("Again?"));
    question->setGeometry(twipsRect(0, 240, 3375, 495));
    connect(question, &ClickLabel::clicked, this, [this] { questionClicked(); });

    // A tick beside "Oui" and a cross beside "Non" for children who cannot read
    // them, large enough to be seen from the back of the class: the buttons are
    // taller than the boxes' usual ones to take them.
    const auto signedButton = [this](const QString &text, int left, const char *emoji) {
        QPushButton *b = addBoxButton(this, text, left, SignTop);
        b->resize(b->width(), twipsToPx(SignButtonHeight));
        QIcon icon;
        for (int size : {32, 64, 128})
            icon.addPixmap(Artwork::emoji(emoji, size));
        b->setIcon(icon);
        b->setIconSize(QSize(SignPx, SignPx));
        return b;
    };
    yesButton = signedButton(QStringLiteral("Oui"), 360, "\u2714\uFE0F"); // heavy check mark
    noButton = signedButton(QStringLiteral("Non"), 1800, "\u274C");       // cross mark
    setTabOrder(yesButton, noButton);
    connect(yesButton, &QPushButton::clicked, this, [this] { yesClicked(); });
    connect(noButton, &QPushButton::clicked, this, [this] { noClicked(); });

    yesAnswer.setHandler([this] { carryOutYes(); });
    noAnswer.setHandler([this] { carryOutNo(); });
}

void ContinueBox::askAfter(int waitMs) {
    asking_.setInterval(waitMs);
    asking_.setEnabled(true);
}

void ContinueBox::ask() {
    asking_.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("FG001.wav"));
    ModalBox::scaleAndCentre(this, &f);
    show();
    raise();
    activateWindow();
    yesButton->setFocus();
}

void ContinueBox::questionClicked() {
    m.PlaySoundFile(QStringLiteral("FG001.wav"));
}

void ContinueBox::yesClicked() {
    // The last answer given within the second is the one carried out, a full
    // second after it was given, so that its sound is heard with the box still up.
    noAnswer.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("gen002.wav"));
    yesAnswer.setEnabled(false);
    yesAnswer.setEnabled(true);
}

void ContinueBox::noClicked() {
    yesAnswer.setEnabled(false);
    m.PlaySoundFile(QStringLiteral("gen001.wav"));
    noAnswer.setEnabled(false);
    noAnswer.setEnabled(true);
}

void ContinueBox::carryOutYes() {
    yesAnswer.setEnabled(false);
    againStart_.setEnabled(true);
    hide();
}

void ContinueBox::carryOutNo() {
    noAnswer.setEnabled(false);
    m.CurrentActivity = Activity::Words;
    // The Words page at once, while the box closes; the Words start does the rest.
    for (ActivityUnit *u : f.units())
        u->leave();
    f.ShowPage(Page::Words);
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
