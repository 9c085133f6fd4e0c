#include "app/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "activities/captionstrip.h"
#include "activities/memory.h"
#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/quiz.h"
#include "activities/sentences.h"
#include "activities/snap.h"
#include "activities/snapoptions.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/module1.h"
#include "core/artwork.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "players/getnames.h"
#include "topics/getwords.h"

namespace lirabel {

namespace {
constexpr int ClientWidth = 13920;
constexpr int ClientHeight = 9795;
} // namespace

MainForm::MainForm(Module1 &module)
    : m(module), timers_(m.services.clock), timerResume_(m.services.clock, 20, [this] { resumeHaltedTimers(); }) {
    setWindowTitle(QStringLiteral("Lirabel"));
    setWindowIcon(Artwork::windowIcon());
    buildPages();
    buildMenus();

    timers_.TimerDelay1.setHandler([this] {
        timers_.TimerDelay1.setEnabled(false);
        m.InputReady = true;
    });
    timers_.TimerMusic.setHandler([this] { onTimerMusic(); });
    timers_.TimerMenu.setHandler([this] { onTimerMenu(); });
    for (int k = 0; k < 8; ++k)
        timerControl_[k] = std::make_unique<Timer>(m.services.clock, 20, [this, k] { onTimerControl(k); });

    // One row per activity; the two Memory rows share one board.
    cycle_ = std::make_unique<QuestionCycle>(*this);
    words_ = std::make_unique<WordsPage>(*this);
    quiz_ = std::make_unique<Quiz>(*this, *words_, *cycle_);
    puzzle_ = std::make_unique<Puzzle>(*this, *words_, *cycle_);
    sentences_ = std::make_unique<Sentences>(*this, *cycle_);
    players_ = std::make_unique<Players>(m, this);
    memoryGame_ = std::make_unique<MemoryGame>(*this);
    memory1_ = std::make_unique<Memory>(*this, *memoryGame_, *players_, 1);
    memory2_ = std::make_unique<Memory>(*this, *memoryGame_, *players_, 2);
    snap_ = std::make_unique<Snap>(*this, *words_, *players_);
    units_ = {words_.get(), quiz_.get(), puzzle_.get(), memory1_.get(), memory2_.get(), snap_.get(), sentences_.get()};

    continueBox_ = new ContinueBox(*this);
    connectRecorder();
    connect(mnuJigsaw, &QAction::triggered, this, [this] { puzzle_->mnuJigsaw_Click(); });
    connect(mnuSnapOptions, &QAction::triggered, this, [this] { snap_->mnuSnapOptions_Click(m.snapOptions()); });
    connect(mnuPlayers, &QAction::triggered, this, [this] { mnuPlayers_Click(); });
    qApp->installEventFilter(this);
}

MainForm::~MainForm() {
    qApp->removeEventFilter(this);
    if (pictureMenu_)
        delete pictureMenu_.data();
}

SharedState &MainForm::state() {
    return m;
}

void MainForm::buildPages() {
    client = new QWidget(this);
    // At least the pages' size; larger only when maximised, the pages centred.
    client->setMinimumSize(twipsToPx(ClientWidth), twipsToPx(ClientHeight));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client->setPalette(pal);
    setCentralWidget(client);

    auto page = [this](const QColor &back) {
        auto *p = new PictureBox(client);
        p->setTwips(0, 0, PageWidth, PageHeight);
        p->setBackColor(back);
        return p;
    };
    Background_0 = page(Qt::white);
    BackGround_1 = page(Qt::white);
    Background_2 = page(QColor(192, 192, 192));
    Background_3 = page(Qt::white);
    Background_4 = page(QColor(255, 192, 192));
    Background_5 = page(QColor(192, 255, 255));
    for (PictureBox *p : {BackGround_1, Background_2, Background_3, Background_4, Background_5})
        p->hide();
    Background_0->setFocusPolicy(Qt::StrongFocus);

    auto recorderButton = [](QWidget *parent, int left, int top) {
        auto *b = new PictureBox(parent);
        b->setTwips(left, top, 450, 450);
        b->setPicture(Artwork::recorderButton());
        b->setToolTip(QStringLiteral(" Voice recorder "));
        b->setCursor(Artwork::handPointer());
        b->hide();
        return b;
    };
    RecorderButton1 = recorderButton(BackGround_1, 120, 9240);
    RecorderButton2 = recorderButton(Background_5, 120, 9240);

    caption_ = std::make_unique<CaptionStrip>(client, m, timers_.TimerFlash);
    connect(caption_->Label, &ClickLabel::clicked, this, [this] { Label_Click(); });
}

void MainForm::buildMenus() {
    QMenuBar *bar = menuBar();
    mnuTopic = bar->addAction(QStringLiteral("Topic"));
    connect(mnuTopic, &QAction::triggered, this, [this] { mnuTopic_Click(); });

    mnuActivity = bar->addMenu(QStringLiteral("Activity"));
    mnuActivity->menuAction()->setEnabled(false);
    auto item = [](QMenu *menu, const char *caption, bool checkable) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setCheckable(checkable);
        return a;
    };
    // One menu row per activity, in the table's order.
    mnuWords = item(mnuActivity, "Words", true);
    mnuQuiz = item(mnuActivity, "Quiz", true);
    mnuPuzzle = item(mnuActivity, "Puzzle", true);
    mnuMemory1 = item(mnuActivity, "Memory (1 player)", true);
    mnuMemory2 = item(mnuActivity, "Memory (2 players)", true);
    mnuSnap = item(mnuActivity, "Snap (2 players)", true);
    mnuSentences = item(mnuActivity, "Sentences", true);
    const auto items = activityItems();
    for (int a = 0; a < ActivityCount; ++a) {
        // Qt toggles the mark on a click; the start decides where it goes.
        connect(items[a], &QAction::triggered, this, [this, a] {
            activityItems()[a]->setChecked(m.CurrentActivity == activityAt(a));
            StartActivity(activityAt(a));
        });
    }
    connect(mnuActivity, &QMenu::aboutToShow, this, [this] { onActivityMenuOpened(); });
    connect(mnuActivity, &QMenu::aboutToHide, this, [this] { onMenuClosed(); });

    mnuPlayers = bar->addAction(QStringLiteral("Players"));
    mnuPlayers->setEnabled(false);

    mnuSettings = bar->addMenu(QStringLiteral("Options"));
    mnuRecorder = item(mnuSettings, "Show voice recorder", true);
    mnuShuffle = item(mnuSettings, "Shuffle", true);
    mnuCaptions = item(mnuSettings, "Captions", true);
    mnuJigsaw = item(mnuSettings, "Puzzle", false);
    mnuSnapOptions = item(mnuSettings, "Snap", false);
    connect(mnuSettings, &QMenu::aboutToShow, this, [this] { onOptionsMenuOpened(); });
    connect(mnuSettings, &QMenu::aboutToHide, this, [this] { onMenuClosed(); });
    connect(mnuShuffle, &QAction::triggered, this, [this] { mnuShuffle_Click(); });
    connect(mnuCaptions, &QAction::triggered, this, [this] { mnuCaptions_Click(); });

    mnuStars = bar->addAction(QStringLiteral("*****"));
    connect(mnuStars, &QAction::triggered, this, [this] { mnuStars_Click(); });
    mnuHelp = bar->addAction(QStringLiteral("Help"));
    connect(mnuHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });
    mnuEnd = bar->addAction(QStringLiteral("End"));
    connect(mnuEnd, &QAction::triggered, this, [this] { endProgram(); });
}

// ---- the frame the activities see

void MainForm::StopAllTimers() {
    // Whatever stops every timer starts something new: nothing halted comes back.
    haltedHeld_ = false;
    timerResume_.setEnabled(false);
    timers_.StopAllTimers();
}

void MainForm::haltForMenu() {
    const auto all = timers_.activityTimers();
    for (std::size_t i = 0; i < all.size(); ++i)
        halted_[i] = all[i]->enabled();
    haltedHeld_ = true;
    timerResume_.setEnabled(false);
    timers_.StopAllTimers();
}

void MainForm::onMenuClosed() {
    // After the command the menu chose, if any, has run.
    if (haltedHeld_)
        timerResume_.setEnabled(true);
}

void MainForm::holdHaltedTimers() {
    timerResume_.setEnabled(false);
}

void MainForm::resumeHaltedTimers() {
    timerResume_.setEnabled(false);
    if (!haltedHeld_)
        return;
    haltedHeld_ = false;
    const auto all = timers_.activityTimers();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (halted_[i])
            all[i]->setEnabled(true);
}

void MainForm::UncheckActivities() {
    for (QAction *a : activityItems())
        a->setChecked(false);
}

void MainForm::markActivity(Activity a) {
    UncheckActivities();
    if (a != Activity::None)
        activityItems()[activityIndex(a)]->setChecked(true);
}

void MainForm::setPlayersEnabled(bool on) {
    mnuPlayers->setEnabled(on);
}

void MainForm::showRecorderButtons(bool on) {
    setRecorderButtonsVisible(on);
    if (!on)
        hideRecorder();
}

void MainForm::endActivity(const QString &sound, int waitMs) {
    if (!sound.isEmpty())
        m.PlaySoundFile(sound);
    timers_.Timer3.setInterval(waitMs);
    timers_.Timer3.setEnabled(true);
}

bool MainForm::isCurrent(const ActivityUnit &unit) const {
    return current() == &unit;
}

ActivityUnit *MainForm::current() const {
    if (m.CurrentActivity == Activity::None)
        return nullptr;
    const int i = activityIndex(m.CurrentActivity);
    return i >= 0 && i < ActivityCount ? units_[i] : nullptr;
}

PictureBox *MainForm::page(int n) {
    const std::array<PictureBox *, PageCount> pages{Background_0, BackGround_1, Background_2,
                                                    Background_3, Background_4, Background_5};
    return pages[std::clamp(n, 0, PageCount - 1)];
}

int MainForm::widthTwips() const {
    return pxToTwips(client->width());
}

void MainForm::ShowScene() {
    Background_0->setPicture(m.LoadPictureExact(m.PicturesPath + QStringLiteral("Scene%1.bmp").arg(m.SceneNumber)));
}

void MainForm::placeOnScreen() {
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    const QSize outer = frameGeometry().size();
    // The menu's frame is taken to be as wide as this window's.
    const int menuOuter = PictureMenu::widthPx() + outer.width() - width();
    const int pair = outer.width() + PictureMenu::gapPx() + menuOuter;
    const int left =
        pair <= avail.width() ? avail.left() + (avail.width() - pair) / 2 : avail.center().x() - outer.width() / 2;
    move(left, avail.center().y() - outer.height() / 2);
}

void MainForm::ShowPage(int n) {
    for (int p = 1; p < PageCount; ++p)
        page(p)->setVisible(p == n);
    if (caption_->LabelFrame->isVisible())
        caption_->LabelFrame->raise();
}

// ---- dispatch to the activities

void MainForm::StartActivity(Activity a) {
    if (a != Activity::None)
        unit(a).start();
}

void MainForm::topicLoaded() {
    for (int a = 0; a < ActivityCount; ++a) {
        units_[a]->topicLoaded();
        activityItems()[a]->setEnabled(units_[a]->available());
    }
}

void MainForm::Label_Click() {
    if (ActivityUnit *u = current())
        u->replayCaption();
}

void MainForm::mnuShuffle_Click() {
    // The action has already toggled its mark.
    m.ShuffleOn = mnuShuffle->isChecked();
    if (ActivityUnit *u = current())
        u->shuffleToggled();
    m.SavedShuffle = m.ShuffleOn;
    m.SaveSettings();
}

void MainForm::mnuCaptions_Click() {
    ActivityUnit *u = current();
    if (mnuCaptions->isChecked()) {
        m.CaptionsOn = true;
        if (u)
            u->showCaptionAgain();
    } else {
        m.CaptionsOn = false;
        if (u)
            u->captionsOff();
        else
            caption_->HideCaption();
    }
    m.SaveSettings();
}

Help &MainForm::help() {
    if (!help_)
        help_ = new Help(m.services.clock, this, m.AppPath + QStringLiteral("README.md"));
    return *help_;
}

void MainForm::mnuHelp_Click() {
    Help &h = help();
    if (h.isVisible())
        return;
    saveTimerStates(timers_, m);
    const std::array<Timer *, 6> others{&timers_.Timer5, &timers_.Timer6, &timers_.Timer4,
                                        &timers_.Timer2, &timers_.Timer1, &timers_.TimerDelay3};
    std::array<bool, 6> running{};
    for (std::size_t i = 0; i < others.size(); ++i)
        running[i] = others[i]->enabled();
    if (ActivityUnit *u = current())
        u->pause();
    StopAllTimers();
    h.showBox([this, others, running] {
        restoreTimerStates(timers_, m);
        for (std::size_t i = 0; i < others.size(); ++i)
            others[i]->setEnabled(running[i]);
    });
}

void MainForm::mnuPlayers_Click() {
    StopAllTimers();
    m.InputReady = false;
    caption_->HideCaption();
    keyPreview_ = false;
    memoryGame_->coverAll();
    snap_->clearPlayers();
    players_->open([this] {
        if (m.CurrentActivity == Activity::Memory2 || m.CurrentActivity == Activity::Snap)
            StartActivity(m.CurrentActivity);
    });
}

// ---- topic flow

void MainForm::mnuTopic_Click(std::function<void()> then) {
    if (topicFlowRunning_)
        return;
    timers_.TimerMenu.setEnabled(false);
    StopAllTimers();
    m.InputReady = false;
    caption_->HideCaption();
    if (m.CurrentActivity != Activity::None)
        keyPreview_ = false;
    m.TopicCancelled = false;
    hideRecorder();
    topicFlowRunning_ = true;
    afterTopicFlow_ = std::move(then);
    m.getWords().showChooser([this] { topicFlowAfterChooser(); });
}

void MainForm::topicFlowAfterChooser() {
    topicFlowRunning_ = false;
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
    ShowPage(0);
    if (then)
        then();
}

void MainForm::onActivityMenuOpened() {
    caption_->HideCaption();
    haltForMenu();
    if (ActivityUnit *u = current())
        u->pause();
}

void MainForm::onOptionsMenuOpened() {
    haltForMenu();
    if (ActivityUnit *u = current())
        u->pause();
}

void MainForm::onTimerMusic() {
    timers_.TimerMusic.setEnabled(false);
    if (m.ShowRecorder)
        mnuRecorder->setChecked(true);
    m.services.random.seedFromClock();
    const int n = m.services.random.below(4) + 1;
    m.PlaySoundFile(QStringLiteral("Music%1.wav").arg(n));
}

void MainForm::onTimerMenu() {
    timers_.TimerMenu.setEnabled(false);
    mnuTopic_Click([this] {
        mnuStars_Click();
        Background_0->setFocus();
    });
}

void MainForm::onTimerControl(int k) {
    timerControl_[k]->setEnabled(false);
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
    return {twipsToPx(ClientWidth), twipsToPx(ClientHeight) + menuBar()->sizeHint().height()};
}

void MainForm::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    // A fixed border: dragged to another size, the window takes its own back;
    // only maximising enlarges it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) && size() != sizeHint()) {
        resize(sizeHint());
        return;
    }
    placePages();
}

void MainForm::placePages() {
    if (windowState() & Qt::WindowMinimized)
        return;
    int left = 0, top = 0;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        const QRect outer = frameGeometry();
        left = (pxToTwips(outer.width()) - PageWidth) / 2;
        top = (pxToTwips(outer.height()) - 11430) / 2;
    }
    for (int p = 0; p < PageCount; ++p)
        page(p)->setTwips(left, top, PageWidth, PageHeight);
    // The caption strip goes back over the page, where its activity keeps it.
    if (!caption_->LabelFrame->isVisible())
        return;
    QPoint at;
    if (const ActivityUnit *u = current())
        at = u->captionPlace();
    else
        at = {caption_->centredLeft(widthTwips(), 45), BackGround_1->topTwips() + BackGround_1->heightTwips() - 1020};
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
    emit ended();
}

} // namespace lirabel
