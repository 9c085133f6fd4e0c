#include "app/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsView>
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
#include "app/fitview.h"
#include "app/keyboardfocus.h"
#include "app/program.h"
#include "app/speaker.h"
#include "core/artwork.h"
#include "core/modalbox.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "players/playersdialog.h"
#include "recorder/voicerecorder.h"
#include "topics/topicchooser.h"

namespace lirabel {

MainForm::MainForm(Program &module, const std::vector<ActivityRow> &rows)
    : m(module), timers_(m.services.clock), inputDelay_(timers_.make(this, QStringLiteral("inputDelay"), 1000)),
      chooserOpening_(timers_.make(this, QStringLiteral("chooserOpening"), 3000, [this] { openChooserAtStart(); })),
      welcomeMusic_(m.services.clock, 20, [this] { playWelcomeMusic(); }),
      timerResume_(m.services.clock, 20, [this] { resumeHaltedTimers(); }), rows_(rows) {
    setWindowTitle(QStringLiteral("Lirabel"));
    setWindowIcon(Artwork::windowIcon());
    buildPages();
    buildMenus();

    inputDelay_.setHandler([this] {
        inputDelay_.setEnabled(false);
        m.InputReady = true;
    });
    for (std::size_t k = 0; k <= rows_.size(); ++k)
        launches_.push_back(std::make_unique<Timer>(m.services.clock, 20, [this, k] { launch(int(k)); }));

    // The parts several units share, then one unit per row (the two Memory
    // rows share one board).
    cycle_ = std::make_unique<QuestionCycle>(*this);
    words_ = std::make_unique<WordsPage>(*this);
    // With a class, the games for two ask the children by their faces.
    players_ = std::make_unique<Players>(
        m, this, [this]() -> WhoIsPlaying & { return m.whoIsPlaying(); }, [this] { showPlayer(); });
    memoryGame_ = std::make_unique<MemoryGame>(*this);
    UnitParts parts{*this, *words_, *cycle_, *players_, *memoryGame_, kept_};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ActivityUnit &u = rows_[i].make(parts);
        u.attach(activityAt(int(i)), rows_[i]);
        units_.push_back(&u);
    }

    speakers_ = std::make_unique<Speakers>(*this, rows_, [this] { Label_Click(); });
    continueBox_ = new ContinueBox(*this);
    connectRecorder();
    connect(mnuJigsaw, &QAction::triggered, this, [this] { puzzle().mnuJigsaw_Click(); });
    connect(mnuSnapOptions, &QAction::triggered, this, [this] { snap().openOptions(m.snapOptions()); });
    connect(mnuPlayers, &QAction::triggered, this, [this] { mnuPlayers_Click(); });
    qApp->installEventFilter(this);
    keyboard_ = std::make_unique<KeyboardFocus>(*this);
}

MainForm::~MainForm() {
    qApp->removeEventFilter(this);
    if (pictureMenu_)
        delete pictureMenu_.data();
}

Quiz &MainForm::quiz() {
    return static_cast<Quiz &>(unit(Activity::Quiz));
}

Puzzle &MainForm::puzzle() {
    return static_cast<Puzzle &>(unit(Activity::Puzzle));
}

Sentences &MainForm::sentences() {
    return static_cast<Sentences &>(unit(Activity::Sentences));
}

Snap &MainForm::snap() {
    return static_cast<Snap &>(unit(Activity::Snap));
}

SharedState &MainForm::state() {
    return m;
}

void MainForm::buildPages() {
    client = new QWidget(this);
    // The pages' size (the window's size, sizeHint(), keeps it); larger only when
    // maximised, the pages centred; smaller on a screen smaller than the pages,
    // which then shows them scaled.
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client->setPalette(pal);
    setCentralWidget(client);

    // The pages' grounds, in the order of Page.
    const std::array<QColor, PageCount> grounds{
        Qt::white, Qt::white, QColor(192, 192, 192), Qt::white, QColor(255, 192, 192), QColor(192, 255, 255)};
    for (int n = 0; n < PageCount; ++n) {
        auto *p = new PictureBox(client);
        p->setTwips(0, 0, PageWidth, PageHeight);
        p->setBackColor(grounds[n]);
        p->setVisible(n == pageIndex(Page::Title));
        pages_[n] = p;
    }
    page(Page::Title)->setFocusPolicy(Qt::StrongFocus);

    auto recorderButton = [](QWidget *parent, int left, int top) {
        auto *b = new PictureBox(parent);
        b->setTwips(left, top, 450, 450);
        b->setPicture(Artwork::recorderButton());
        b->setToolTip(QStringLiteral(" Voice recorder "));
        b->setCursor(Artwork::handPointer());
        b->hide();
        return b;
    };
    wordsRecorderButton = recorderButton(page(Page::Words), 120, 9240);
    sentencesRecorderButton = recorderButton(page(Page::Sentences), 120, 9240);

    buildPlayerBadge();
    caption_ = std::make_unique<CaptionStrip>(client, m, timers_);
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
    // One menu item per activity, in the table's order.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Activity a = activityAt(int(i));
        QAction *action = item(mnuActivity, rows_[i].menuCaption, true);
        activityItems_.push_back(action);
        // Qt toggles the mark on a click; the start decides where it goes.
        connect(action, &QAction::triggered, this, [this, a, action] {
            action->setChecked(m.CurrentActivity == a);
            StartActivity(a);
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
    mnuSettings->addSeparator();
    mnuFitToScreen = item(mnuSettings, "Fit to screen", true);
    mnuNameFirst = item(mnuSettings, "Say the activity's name first", true);
    classItems = mnuSettings->addSeparator();
    mnuClass = item(mnuSettings, "Class...", false);
    mnuClassReport = item(mnuSettings, "Class report", false);
    connect(mnuClass, &QAction::triggered, this, [this] { mnuClass_Click(); });
    connect(mnuClassReport, &QAction::triggered, this, [this] { mnuClassReport_Click(); });
    connect(mnuFitToScreen, &QAction::triggered, this, [this] {
        m.FitToScreen = mnuFitToScreen->isChecked();
        applyFitToScreen();
        m.SaveSettings();
    });
    connect(mnuNameFirst, &QAction::triggered, this, [this] {
        m.NameActivityFirst = mnuNameFirst->isChecked();
        m.SaveSettings();
    });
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
    timers_.forget();
    timerResume_.setEnabled(false);
    timers_.stopAll();
    if (keyboard_)
        keyboard_->timersStopped();
}

void MainForm::acceptInputAfter(int ms) {
    inputDelay_.setInterval(ms);
    inputDelay_.setEnabled(true);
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
    continueBox_->askAfter(waitMs);
}

bool MainForm::isCurrent(const ActivityUnit &unit) const {
    return current() == &unit;
}

ActivityUnit *MainForm::current() const {
    if (m.CurrentActivity == Activity::None)
        return nullptr;
    const int i = activityIndex(m.CurrentActivity);
    return i >= 0 && i < int(units_.size()) ? units_[i] : nullptr;
}

int MainForm::widthTwips() const {
    return pxToTwips((fit_ && fit_->active() ? fit_->stage() : client)->width());
}

const FitView *MainForm::fitView() const {
    return fit_ && fit_->active() ? fit_.get() : nullptr;
}

QRect MainForm::pageOnScreen() const {
    if (const FitView *v = fitView())
        return {client->mapToGlobal(v->layout().page.topLeft()), v->layout().page.size()};
    const PictureBox *p = pages_[0];
    return {p->mapToGlobal(QPoint(0, 0)), p->size()};
}

void MainForm::applyFitToScreen() {
    // A window smaller than the pages' room (on a smaller screen) shows the whole
    // page scaled down, with the option or without.
    const bool cramped =
        isVisible() && (client->width() < twipsToPx(ClientWidth) || client->height() < twipsToPx(ClientHeight));
    const bool fit = ((m.FitToScreen && fillsScreen()) || cramped) && !(windowState() & Qt::WindowMinimized);
    const bool wasFitted = fitted();
    const QSize pageSize(twipsToPx(PageWidth), twipsToPx(PageHeight));
    if (fit) {
        if (!fit_)
            fit_ = std::make_unique<FitView>(client);
        const QSize menu(PictureMenu::widthPx(), PictureMenu::heightPx(int(rows_.size())));
        const FitLayout layout = fitLayout(client->size(), pageSize, menu, PictureMenu::gapPx());
        if (!fit_->active()) {
            // Everything the client holds but the view: the pages, the caption strip.
            std::vector<QWidget *> onPage;
            for (QWidget *w : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w != static_cast<QWidget *>(fit_->view()) && w != pictureMenu_.data())
                    onPage.push_back(w);
            fit_->take(onPage, pageSize, layout);
        } else {
            fit_->place(layout);
        }
    } else if (fit_ && fit_->active()) {
        fit_->giveBack();
    }
    if (pictureMenu_) {
        pictureMenu_->dock(fit ? client : nullptr);
        if (fit && pictureMenu_->isVisible())
            pictureMenu_->placeBeside();
    }
    // The boxes grow with the page, for the back of the class, and shrink with it
    // on a small screen; a box up now too.
    ModalBox::setBoxScale(fit ? fit_->scale() : 1);
    for (QDialog *box : findChildren<QDialog *>())
        if (box->isVisible() && (qobject_cast<ModalBox *>(box) || box == continueBox_))
            ModalBox::scaleAndCentre(box, this);
    placePages();
    if (fit != wasFitted)
        for (ActivityUnit *u : units_)
            u->fitChanged();
}

void MainForm::ShowScene() {
    page(Page::Title)
        ->setPicture(m.LoadPictureExact(m.PicturesPath + QStringLiteral("Scene%1.bmp").arg(m.SceneNumber)));
}

void MainForm::placeOnScreen() {
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    // The size the window has on this screen first.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        resize(sizeHint());
    const QSize outer = frameGeometry().size();
    // The menu's frame is taken to be as wide as this window's.
    const int menuOuter = PictureMenu::widthPx() + outer.width() - width();
    const int pair = outer.width() + PictureMenu::gapPx() + menuOuter;
    const int left = pair <= avail.width() ? avail.left() + (avail.width() - pair) / 2
                                           : avail.left() + (avail.width() - outer.width()) / 2;
    // A screen lower than the window keeps its title bar, by which it is moved.
    move(left, std::max(avail.top(), avail.center().y() - outer.height() / 2));
}

bool MainForm::fillsScreen() const {
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

MainForm::Across MainForm::across() const {
    const int centred = (pxToTwips(frameGeometry().width()) - PageWidth) / 2;
    const int gap = PictureMenu::gapPx();
    const int clientLeft = geometry().left() + client->x();
    const int pageRight = clientLeft + twipsToPx(centred + PageWidth);
    const QScreen *s = screen();
    if (!s)
        return {centred, pageRight + gap};
    // The picture menu and the recorder are equally wide. Their frames' borders
    // come out of the gap: a side window is pulled back onto the screen whole.
    const int edge = s->availableGeometry().right() + 1;
    const int column = edge - PictureMenu::widthPx();
    if (pageRight + gap <= column)
        return {centred, pageRight + gap};
    // A screen too narrow for the page and the column side by side takes the
    // page at the window's left, where the column covers the least of it; one
    // narrower than the page itself cuts it equally on both sides.
    const int room = pxToTwips(column - gap - clientLeft);
    return {std::max((room - PageWidth) / 2, std::min(0, centred)), column};
}

int MainForm::sideColumnLeft(const QWidget *side) const {
    const int column = across().column;
    const QScreen *s = screen();
    if (!s)
        return column;
    // How much wider than its client a shown side window's frame is. Until the
    // window manager has framed a window just shown, its frame is taken to be as
    // wide as the other side window's: both are tool windows of one kind.
    const auto borders = [](const QWidget *w) {
        return w && w->isVisible() ? w->frameGeometry().width() - w->width() : 0;
    };
    int extra = borders(side);
    if (extra == 0) {
        const QWidget *menu = pictureMenu_;
        extra = borders(side == menu ? m.loadedRecorder() : menu);
    }
    return std::min(column, s->availableGeometry().right() + 1 - side->width() - extra);
}

void MainForm::placeSideWindows() {
    // Docked, the picture menu stands in the window's margin.
    if (pictureMenu_ && pictureMenu_->isVisible())
        pictureMenu_->placeBeside();
    if (VoiceRecorder *r = m.loadedRecorder(); r && r->isVisible())
        placeRecorderWindow(*r, r->placing() == VoiceRecorder::Placing::Menu, false);
}

void MainForm::ShowPage(Page shown) {
    for (int p = 1; p < PageCount; ++p)
        pages_[p]->setVisible(p == pageIndex(shown));
    placeSpeaker();
    if (caption_->LabelFrame->isVisible())
        caption_->LabelFrame->raise();
}

void MainForm::placeSpeaker() {
    Page shown = Page::Title;
    for (int p = 1; p < PageCount; ++p)
        if (!pages_[p]->isHidden())
            shown = pageAt(p);
    if (speakers_)
        speakers_->follow(current(), shown);
}

// ---- dispatch to the activities

void MainForm::StartActivity(Activity a) {
    m.Class.touch();
    const char *reportName = a == Activity::None ? nullptr : rows_[activityIndex(a)].reportName;
    m.Class.activityStarted(reportName ? QString::fromLatin1(reportName) : QString());
    if (a != Activity::None)
        unit(a).start();
}

void MainForm::topicLoaded() {
    for (std::size_t a = 0; a < units_.size(); ++a) {
        units_[a]->topicLoaded();
        activityItems_[a]->setEnabled(units_[a]->available());
    }
    if (pictureMenu_)
        pictureMenu_->forgetNames();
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

} // namespace lirabel
