// The main window's flow: the topic flow, the deferred launches, the menus that
// halt an activity and the dialogs opened from them, keys, window states and the
// end of the program.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>

#include "activities/captionstrip.h"
#include "activities/memory.h"
#include "activities/snap.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "players/playersdialog.h"
#include "players/whoisplaying.h"
#include "topics/topicchooser.h"

namespace lirabel {

void MainForm::haltTimers() {
    // What a menu closed a moment ago has not given back yet is still owed.
    timerResume_.setEnabled(false);
    timers_.halt();
}

void MainForm::onMenuClosed() {
    // After the command the menu chose, if any, has run.
    if (timers_.halted())
        timerResume_.setEnabled(true);
}

void MainForm::resumeHaltedTimers() {
    timerResume_.setEnabled(false);
    timers_.resume();
}

void MainForm::haltForDialog() {
    // What the menu the dialog came from halted stays held until it closes.
    timerResume_.setEnabled(false);
    timers_.haltForDialog();
}

void MainForm::resumeAfterDialog(bool cancelled) {
    timerResume_.setEnabled(false);
    timers_.resumeAfterDialog(cancelled);
}

Help &MainForm::help() {
    if (!help_) {
        // One page for each group of activities, in the rows' order.
        std::vector<HelpPage> pages;
        for (const ActivityRow &row : m.activities) {
            const QString caption = QString::fromUtf8(row.helpCaption);
            if (std::none_of(pages.begin(), pages.end(), [&](const HelpPage &p) { return p.caption == caption; }))
                pages.push_back({caption, row.helpText()});
        }
        help_ = new Help(m.services.clock, this, m.GuidePath, helpPagesAround(std::move(pages)));
    }
    return *help_;
}

void MainForm::mnuHelp_Click() {
    if (!help().isVisible())
        showOverActivity(help());
}

void MainForm::showOverActivity(ModalBox &box, std::function<void()> then) {
    // The same halt as a menu's: every timer that was running goes on when the
    // box closes, whichever activity owns it.
    haltTimers();
    if (ActivityUnit *u = current())
        u->pause();
    // No input while the box is up; the page takes clicks again as it did.
    const bool ready = m.InputReady;
    m.InputReady = false;
    box.showBox([this, ready, then = std::move(then)] {
        m.InputReady = ready;
        resumeHaltedTimers();
        if (then)
            then();
    });
}

void MainForm::mnuPlayers_Click() {
    StopAllTimers();
    m.InputReady = false;
    caption_->HideCaption();
    keyPreview_ = false;
    for (ActivityUnit *u : units_)
        u->playersChanging();
    const ActivityUnit *game = current();
    players_->open(game && game->playersHaveKeys(), [this] {
        if (ActivityUnit *u = current(); u && u->twoPlayers())
            u->start();
    });
}

// ---- topic flow

void MainForm::mnuTopic_Click(std::function<void()> then) {
    if (topicFlowRunning_)
        return;
    StopAllTimers();
    m.InputReady = false;
    caption_->HideCaption();
    if (m.CurrentActivity != Activity::None)
        keyPreview_ = false;
    m.TopicCancelled = false;
    hideRecorder();
    topicFlowRunning_ = true;
    afterTopicFlow_ = std::move(then);
    m.refreshOwnTopics();
    m.topicChooser().showChooser([this] { topicFlowAfterChooser(); });
}

void MainForm::topicFlowAfterChooser() {
    // A topic newly chosen while a class is set up: the child says who they are
    // before it starts.
    if (!m.TopicCancelled && !m.TopicCode.isEmpty() && m.Class.hasClass()) {
        m.whoIsPlaying().showBox([this] { topicFlowAfterPlayer(); });
        return;
    }
    topicFlowAfterPlayer();
}

void MainForm::topicFlowAfterPlayer() {
    topicFlowRunning_ = false;
    showPlayer();
    auto then = std::move(afterTopicFlow_);
    afterTopicFlow_ = nullptr;
    if (!(m.TopicIndex == -1 && m.TopicCancelled)) {
        words_->ArrangePictures();
        if (!m.TopicCode.isEmpty()) {
            mnuActivity->menuAction()->setEnabled(true);
            words_->Start();
            setWindowTitle(QStringLiteral("Lirabel - ") + m.TopicTitle);
            if (!m.ShuffleOn)
                mnuShuffle->setChecked(false);
            mnuStars_Click();
            if (then)
                then();
            return;
        }
        mnuActivity->menuAction()->setEnabled(false);
        setWindowTitle(QStringLiteral("Lirabel"));
    }
    ShowPage(Page::Title);
    if (then)
        then();
}

void MainForm::onActivityMenuOpened() {
    caption_->HideCaption();
    haltTimers();
    if (ActivityUnit *u = current())
        u->pause();
}

void MainForm::onOptionsMenuOpened() {
    haltTimers();
    if (ActivityUnit *u = current())
        u->pause();
}

void MainForm::playWelcomeMusic() {
    welcomeMusic_.setEnabled(false);
    if (m.ShowRecorder)
        mnuRecorder->setChecked(true);
    m.services.random.seedFromClock();
    const int n = m.services.random.below(4) + 1;
    m.PlaySoundFile(QStringLiteral("Music%1.wav").arg(n));
}

void MainForm::openChooserAtStart() {
    chooserOpening_.setEnabled(false);
    mnuTopic_Click([this] {
        mnuStars_Click();
        page(Page::Title)->setFocus();
    });
}

void MainForm::launch(int k) {
    launches_[k]->setEnabled(false);
    // A box opened since the click (Help, a dialog from a menu, the continue
    // prompt) has the pupil's attention: the launch is dropped, not run under it.
    if (QApplication::activeModalWidget())
        return;
    if (k == 0) {
        mnuTopic_Click();
        return;
    }
    if (m.TopicCode.isEmpty())
        return;
    const Activity a = activityAt(k - 1);
    if (!activityItems()[activityIndex(a)]->isEnabled())
        return;
    StartActivity(a);
}

void MainForm::mnuStars_Click() {
    StopAllTimers();
    if (!pictureMenu_)
        pictureMenu_ = new PictureMenu(*this);
    pictureMenu_->openBeside();
    // An open recorder makes way for the menu above it.
    if (fillsScreen())
        placeSideWindows();
}

// ---- keys and ending

void MainForm::Form_KeyPress(int keyAscii) {
    // Ctrl+P on the title page shows the next scene.
    if (m.CurrentActivity == Activity::None && keyAscii == 16) {
        m.SceneNumber = static_cast<qint16>(m.SceneNumber + 1);
        if (m.SceneNumber > 6)
            m.SceneNumber = 1;
        ShowScene();
        return;
    }
    if (ActivityUnit *u = current())
        u->keyPressed(keyAscii);
}

bool MainForm::eventFilter(QObject *watched, QEvent *e) {
    // F11, for this window and whatever has the focus in it: full screen or back.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F11 && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && !static_cast<QKeyEvent *>(e)->isAutoRepeat()) {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return true;
    }
    if (e->type() == QEvent::KeyPress && keyPreview_ && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Seen once, at its first receiver, for any control of this window.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : w->window();
        if (w == first && w->window() == this) {
            auto *k = static_cast<QKeyEvent *>(e);
            // A key held down counts once: Snap's players press, they do not hold.
            if (k->isAutoRepeat())
                return QMainWindow::eventFilter(watched, e);
            int ascii = 0;
            if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
                ascii = k->key() - Qt::Key_A + 1;
            else if (!k->text().isEmpty())
                ascii = k->text().at(0).unicode();
            if (ascii)
                Form_KeyPress(ascii);
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

QSize MainForm::sizeHint() const {
    const QSize designed(twipsToPx(ClientWidth), twipsToPx(ClientHeight) + menuBar()->sizeHint().height());
    // Never larger than the screen, within the window manager's borders.
    const QScreen *s = screen();
    if (!s)
        return designed;
    return designed.boundedTo(s->availableGeometry().size() - (frameGeometry().size() - size()));
}

void MainForm::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    // A fixed border: dragged to another size, the window takes its own back;
    // only maximising enlarges it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) && size() != sizeHint()) {
        resize(sizeHint());
        return;
    }
    applyFitToScreen();
    if (fillsScreen())
        placeSideWindows();
}

void MainForm::moveEvent(QMoveEvent *e) {
    QMainWindow::moveEvent(e);
    // Moved onto another screen, the window takes the size it has there.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) && size() != sizeHint())
        resize(sizeHint());
    // A window that fills its screen moves only as it comes to fill it (the
    // window manager may move it after the resize): the page's room and the side
    // windows' column follow.
    if (fillsScreen()) {
        placePages();
        placeSideWindows();
    }
}

void MainForm::placePages() {
    if (windowState() & Qt::WindowMinimized)
        return;
    int left = 0, top = 0;
    // Fitted, the pages stand at the stage's top left.
    if (fillsScreen() && !fitView()) {
        left = across().pageLeft;
        top = (pxToTwips(frameGeometry().height()) - 11430) / 2;
    }
    for (int p = 0; p < PageCount; ++p)
        pages_[p]->setTwips(left, top, PageWidth, PageHeight);
    placePlayerBadge(left, top);
    // The caption strip goes back over the page, where its activity keeps it.
    if (!caption_->LabelFrame->isVisible())
        return;
    QPoint at;
    if (const ActivityUnit *u = current())
        at = u->captionPlace();
    else
        at = {caption_->centredLeft(widthTwips(), 45),
              page(Page::Words)->topTwips() + page(Page::Words)->heightTwips() - 1020};
    caption_->PlaceCaption(at.x(), at.y());
}

void MainForm::closeEvent(QCloseEvent *e) {
    e->accept();
    endProgram();
}

void MainForm::endProgram() {
    m.services.sound.stop();
    if (pictureMenu_)
        pictureMenu_->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->hide();
    hide();
    if (keepClassAtEnd([this] { emit ended(); }))
        emit ended();
}

} // namespace lirabel
