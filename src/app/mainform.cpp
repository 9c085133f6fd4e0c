#include "app/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/quiz.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/artwork.h"
#include "app/continueprompt.h"
#include "app/module1.h"
#include "app/picturemenu.h"
#include "platform/desktop.h"
#include "topics/getwords.h"

namespace lirabel {

namespace {
constexpr int ClientWidth = 13920;
constexpr int ClientHeight = 9795;
const QColor CaptionBack(255, 255, 224);
} // namespace

MainForm::MainForm(Module1 &module)
    : m(module), TimerDelay1(m.services.clock, 1000), TimerDelay2(m.services.clock, 1750),
      TimerDelay3(m.services.clock, 1750), TimerMenu(m.services.clock, 3000), TimerJigsaw(m.services.clock, 75),
      TimerPause(m.services.clock, 1000), TimerSnap(m.services.clock, 20), TimerContinue(m.services.clock, 20),
      TimerFlash(m.services.clock, 400), TimerButtons(m.services.clock, 2000), SoundTimer1(m.services.clock, 100),
      SoundTimer2(m.services.clock, 600), SoundTimer3(m.services.clock, 800), Timer1(m.services.clock, 500),
      Timer2(m.services.clock, 500), Timer3(m.services.clock, 800), Timer4(m.services.clock, 500),
      Timer5(m.services.clock, 700), Timer6(m.services.clock, 1000), TimerMusic(m.services.clock, 20) {
    setWindowTitle(QStringLiteral("Lirabel"));
    setWindowIcon(Artwork::windowIcon());
    buildPages();
    buildMenus();

    TimerDelay1.setHandler([this] {
        TimerDelay1.setEnabled(false);
        m.InputReady = true;
    });
    TimerMusic.setHandler([this] { onTimerMusic(); });
    TimerMenu.setHandler([this] { onTimerMenu(); });
    for (int k = 0; k < 8; ++k)
        TimerControl[k] = std::make_unique<Timer>(m.services.clock, 20, [this, k] { onTimerControl(k); });

    words_ = std::make_unique<WordsPage>(*this);
    cycle_ = std::make_unique<QuestionCycle>(*this);
    quiz_ = std::make_unique<Quiz>(*this);
    puzzle_ = std::make_unique<Puzzle>(*this);
    sentences_ = std::make_unique<Sentences>(*this);
    continueBox_ = std::make_unique<ContinueBox>(*this);
    for (int i = 0; i < 12; ++i)
        connect(Picture1[i], &PictureBox::clicked, this, [this, i] { words_->Picture1_Click(i); });
    qApp->installEventFilter(this);
}

MainForm::~MainForm() {
    qApp->removeEventFilter(this);
    if (pictureMenu_)
        delete pictureMenu_.data();
}

void MainForm::buildPages() {
    client = new QWidget(this);
    client->setFixedSize(twipsToPx(ClientWidth), twipsToPx(ClientHeight));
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

    for (int i = 0; i < 12; ++i) {
        Picture1[i] = new PictureBox(BackGround_1);
        Picture1[i]->setTwips(0, 0, 3750, 2655);
        Picture1[i]->setBackColor(palette().color(QPalette::Window));
        Picture1[i]->setBorder(true);
        Picture1[i]->hide();
        PictureBox_[i] = new PictureBox(Background_2);
        PictureBox_[i]->setTwips(0, 0, 3750, 2730);
        PictureBox_[i]->hide();
    }
    for (int s = 0; s < 13; ++s) {
        SentencePicture[s] = new PictureBox(Background_5);
        SentencePicture[s]->hide();
    }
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

    LabelFrame = new PictureBox(client);
    LabelFrame->setTwips(0, 0, 255, 420);
    LabelFrame->setBackColor(QColor(224, 224, 224));
    Label = new ClickLabel(LabelFrame);
    Label->setFrameShape(QFrame::Box);
    Label->setLineWidth(1);
    Label->setAlignment(Qt::AlignCenter);
    Label->setAutoFillBackground(true);
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSizeF(14.25);
    Label->setFont(f);
    QPalette lp = Label->palette();
    lp.setColor(QPalette::Window, CaptionBack);
    lp.setColor(QPalette::WindowText, Qt::red);
    Label->setPalette(lp);
    Label->move(0, 0);
    LabelFrame->hide();
    connect(Label, &ClickLabel::clicked, this, [this] { words_->Label_Click(); });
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
    mnuWords = item(mnuActivity, "Words", true);
    mnuQuiz = item(mnuActivity, "Quiz", true);
    mnuPuzzle = item(mnuActivity, "Puzzle", true);
    mnuMemory1 = item(mnuActivity, "Memory (1 player)", true);
    mnuMemory2 = item(mnuActivity, "Memory (2 players)", true);
    mnuSnap = item(mnuActivity, "Snap (2 players)", true);
    mnuSentences = item(mnuActivity, "Sentences", true);
    const auto items = activityItems();
    for (int a = 0; a < 7; ++a) {
        // Qt toggles the mark on a click; the start handler decides where it goes.
        connect(items[a], &QAction::triggered, this, [this, a] {
            activityItems()[a]->setChecked(m.CurrentActivity == a);
            StartActivity(a);
        });
    }
    connect(mnuActivity, &QMenu::aboutToShow, this, [this] { onActivityMenuOpened(); });

    mnuPlayers = bar->addAction(QStringLiteral("Players"));
    mnuPlayers->setEnabled(false);

    mnuSettings = bar->addMenu(QStringLiteral("Options"));
    mnuRecorder = item(mnuSettings, "Show voice recorder", true);
    mnuShuffle = item(mnuSettings, "Shuffle", true);
    mnuCaptions = item(mnuSettings, "Captions", true);
    mnuJigsaw = item(mnuSettings, "Puzzle", false);
    mnuSnapOptions = item(mnuSettings, "Snap", false);
    connect(mnuSettings, &QMenu::aboutToShow, this, [this] { onOptionsMenuOpened(); });
    connect(mnuShuffle, &QAction::triggered, this, [this] { words_->mnuShuffle_Click(); });
    connect(mnuCaptions, &QAction::triggered, this, [this] { words_->mnuCaptions_Click(); });

    mnuStars = bar->addAction(QStringLiteral("*****"));
    connect(mnuStars, &QAction::triggered, this, [this] { mnuStars_Click(); });
    mnuHelp = bar->addAction(QStringLiteral("Help"));
    mnuEnd = bar->addAction(QStringLiteral("End"));
    connect(mnuEnd, &QAction::triggered, this, [this] { endProgram(); });
}

std::array<Timer *, 19> MainForm::activityTimers() {
    return {&TimerDelay1,   &TimerDelay2, &TimerDelay3,  &TimerMenu,   &TimerJigsaw, &TimerPause,  &TimerSnap,
            &TimerContinue, &TimerFlash,  &TimerButtons, &SoundTimer1, &SoundTimer2, &SoundTimer3, &Timer1,
            &Timer2,        &Timer3,      &Timer4,       &Timer5,      &Timer6};
}

void MainForm::StopAllTimers() {
    for (Timer *t : activityTimers())
        t->setEnabled(false);
}

void MainForm::UncheckActivities() {
    for (QAction *a : activityItems())
        a->setChecked(false);
}

void MainForm::SetCaption(const QString &text) {
    Label->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
    Label->adjustSize();
    Label->move(0, 0);
    // The frame is the label's size, so no strip of its own colour shows around it.
    LabelFrame->setTwips(LabelFrame->leftTwips(), LabelFrame->topTwips(), pxToTwips(Label->width()),
                         pxToTwips(Label->height()));
}

void MainForm::PlaceCaption(int leftTwips, int topTwips) {
    LabelFrame->setTwips(leftTwips, topTwips, LabelFrame->widthTwips(), LabelFrame->heightTwips());
}

void MainForm::ShowCaptionIfOn() {
    if (m.CaptionsOn) {
        LabelFrame->raise();
        LabelFrame->show();
    }
}

void MainForm::HideCaption() {
    LabelFrame->hide();
}

void MainForm::SetCaptionTextColour(const QColor &c) {
    QPalette lp = Label->palette();
    lp.setColor(QPalette::WindowText, c);
    Label->setPalette(lp);
}

void MainForm::SetCaptionBackColour(const QColor &c) {
    QPalette lp = Label->palette();
    lp.setColor(QPalette::Window, c);
    Label->setPalette(lp);
}

QColor MainForm::WindowTextColour() const {
    return palette().color(QPalette::WindowText);
}

int MainForm::widthTwips() const {
    return pxToTwips(client->width());
}

void MainForm::ShowScene() {
    Background_0->setPicture(m.LoadPictureExact(m.PicturesPath + QStringLiteral("Scene%1.bmp").arg(m.SceneNumber)));
}

void MainForm::ShowPage(int page) {
    const std::array<PictureBox *, 5> pages{BackGround_1, Background_2, Background_3, Background_4, Background_5};
    for (int p = 1; p <= 5; ++p)
        pages[p - 1]->setVisible(p == page);
    if (LabelFrame->isVisible())
        LabelFrame->raise();
}

void MainForm::StartActivity(int activity) {
    switch (activity) {
    case 0:
        words_->Start();
        break;
    case 1:
        quiz_->mnuQuiz_Click();
        break;
    case 2:
        puzzle_->mnuPuzzle_Click();
        break;
    case 6:
        sentences_->mnuSentences_Click();
        break;
    default:
        // Activities still to come: present in the menus, doing nothing yet.
        break;
    }
}

// ---- topic flow

void MainForm::mnuTopic_Click(std::function<void()> then) {
    if (topicFlowRunning_)
        return;
    TimerMenu.setEnabled(false);
    StopAllTimers();
    m.InputReady = false;
    HideCaption();
    if (m.CurrentActivity >= 0)
        keyPreview_ = false;
    m.TopicCancelled = false;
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
    HideCaption();
    StopAllTimers();
}

void MainForm::onOptionsMenuOpened() {
    StopAllTimers();
}

void MainForm::onTimerMusic() {
    TimerMusic.setEnabled(false);
    if (m.ShowRecorder)
        mnuRecorder->setChecked(true);
    m.services.random.seedFromClock();
    const int n = m.services.random.below(4) + 1;
    m.PlaySoundFile(QStringLiteral("Music%1.wav").arg(n));
}

void MainForm::onTimerMenu() {
    TimerMenu.setEnabled(false);
    mnuTopic_Click([this] {
        mnuStars_Click();
        Background_0->setFocus();
    });
}

void MainForm::onTimerControl(int k) {
    TimerControl[k]->setEnabled(false);
    if (k == 0) {
        mnuTopic_Click();
        return;
    }
    if (m.TopicCode.isEmpty())
        return;
    const int activity = k - 1;
    QAction *item = activityItems()[activity];
    if ((k == 4 || k == 5 || k == 7) && !item->isEnabled())
        return;
    StartActivity(activity);
}

void MainForm::mnuStars_Click() {
    StopAllTimers();
    if (!pictureMenu_)
        pictureMenu_ = new PictureMenu(*this);
    pictureMenu_->openBeside();
}

// ---- keys and ending

void MainForm::Form_KeyPress(int keyAscii) {
    if (m.CurrentActivity == -1 && keyAscii == 16) {
        m.SceneNumber = static_cast<qint16>(m.SceneNumber + 1);
        if (m.SceneNumber > 6)
            m.SceneNumber = 1;
        ShowScene();
    }
}

bool MainForm::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::KeyPress && keyPreview_ && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Seen once, at its first receiver, for any control of this window.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : w->window();
        if (w == first && w->window() == this) {
            auto *k = static_cast<QKeyEvent *>(e);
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

void MainForm::keyPressEvent(QKeyEvent *e) {
    QMainWindow::keyPressEvent(e);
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
