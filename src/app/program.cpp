#include "app/program.h"

#include <QDir>
#include <QMessageBox>
#include <algorithm>

#include "activities/snapoptions.h"
#include "app/mainform.h"
#include "app/startform.h"
#include "core/keyboardreach.h"
#include "core/widgets.h"
#include "mytopics/mytopicstore.h"
#include "platform/desktop.h"
#include "platform/frenchvoice.h"
#include "players/classdialog.h"
#include "players/whoisplaying.h"
#include "recorder/voicerecorder.h"
#include "topics/catalogue.h"
#include "topics/loadtopic.h"

namespace lirabel {

Program::Program(Services s, const QString &appFolder, const QString &windowsFolder)
    : SharedState(s, appFolder, windowsFolder), openPage(openWebAddress) {
    // A teacher's topic she has not recorded is spoken by the synthetic voice,
    // each text once, kept in the account's cache.
    Speak = [spoken = std::make_shared<SpokenTexts>(spokenTextsFolder())](const QString &text) {
        return spoken->fileFor(text);
    };
}

Program::~Program() {
    // The splash window and the dialogs hold timers on the clock: they go first.
    delete start_.data();
    delete unloadedStart_.data();
    mainForm_.reset();
}

MainForm &Program::mainForm() {
    if (!mainForm_) {
        mainForm_ = std::make_unique<MainForm>(*this, activities);
        if (titlePending_)
            setUpTitlePage();
    }
    return *mainForm_;
}

void Program::setUpTitlePage() {
    titlePending_ = false;
    MainForm &f = *mainForm_;
    f.ShowScene();
    if (CaptionsOn)
        f.mnuCaptions->setChecked(true);
    if (ShuffleOn)
        f.mnuShuffle->setChecked(true);
    f.mnuFitToScreen->setChecked(FitToScreen);
    f.mnuNameFirst->setChecked(NameActivityFirst);
    f.applyFitToScreen();
}

void Program::finishLoading() {
    mainForm();
    voiceRecorder();
}

StartForm *Program::start() const {
    return start_.data();
}

void Program::unloadStart() {
    // Deleted later: this runs inside the splash window's own timer event.
    if (StartForm *s = start_.data()) {
        start_ = nullptr;
        s->hide();
        s->deleteLater();
        unloadedStart_ = s;
    }
}

TopicChooser &Program::topicChooser() {
    if (!topicChooser_)
        topicChooser_ = new TopicChooser(*this, *this, &mainForm());
    return *topicChooser_;
}

void Program::refreshOwnTopics() {
    QList<OwnTopic> found;
    for (const mytopics::MyTopicEntry &e : mytopics::listAllTopics())
        found.append({e.code, e.title, e.folder});
    auto same = [](const OwnTopic &a, const OwnTopic &b) {
        return a.code == b.code && a.title == b.title && a.folder == b.folder;
    };
    if (std::equal(found.begin(), found.end(), OwnTopics.begin(), OwnTopics.end(), same))
        return;
    // The topic in force keeps its place in the new list, or leaves the chooser.
    if (TopicIndex >= TopicCount) {
        const int k = TopicIndex - TopicCount;
        const auto at = k < OwnTopics.size() ? std::find_if(found.begin(), found.end(),
                                                            [&](const OwnTopic &t) { return same(t, OwnTopics[k]); })
                                             : found.end();
        TopicIndex = at == found.end() ? qint16(-1) : qint16(TopicCount + (at - found.begin()));
    }
    OwnTopics = found;
    delete topicChooser_.data();
}

WhoIsPlaying &Program::whoIsPlaying() {
    if (!whoIsPlaying_)
        whoIsPlaying_ = new WhoIsPlaying(*this, &mainForm());
    return *whoIsPlaying_;
}

ClassDialog &Program::classDialog() {
    if (!classDialog_)
        classDialog_ = new ClassDialog(*this, &mainForm());
    return *classDialog_;
}

VoiceRecorder *Program::loadedRecorder() const {
    return recorder_.data();
}

VoiceRecorder &Program::voiceRecorder() {
    if (!recorder_) {
        MainForm &f = mainForm();
        recorder_ = new VoiceRecorder(*this, audioDevices ? audioDevices() : nullptr, &f);
        QObject::connect(recorder_.data(), &VoiceRecorder::closedByUser, &f, [&f] { f.recorderClosed(); });
    }
    return *recorder_;
}

SnapOptions &Program::snapOptions() {
    if (!snapOptions_)
        snapOptions_ = new SnapOptions(*this, &mainForm());
    return *snapOptions_;
}

void Program::SelectTopic() {
    lirabel::SelectTopic(*this);
    if (ShuffleOn && hasMainForm())
        mainForm().mnuShuffle->setChecked(true);
}

bool Program::LoadTopic() {
    const bool read = lirabel::LoadTopic(*this);
    // A file that reads but names no word would give blank pages: refused as a
    // file that fails is, with its own message.
    topicHasNoWords_ = read && WordCount == 0;
    if (topicHasNoWords_) {
        TopicCode.clear();
        TopicIndex = -1;
    }
    if (!read || topicHasNoWords_) {
        if (hasMainForm())
            mainForm().setWindowTitle(QStringLiteral("Lirabel"));
        return false;
    }
    mainForm().topicLoaded();
    snapOptions().enableChoices(WordCount);
    Class.topicStarted(TopicCode);
    return true;
}

void Program::topicTaken() {
    if (hasMainForm())
        mainForm().setKeyPreview(false);
}

void Program::Main() {
    // The folders were worked out when this object was made.
    ShuffleOn = true;
    CaptionsOn = true;
    SnapInterval = 1500;
    SceneNumber = 0;
    SnapPictures = 7;
    PuzzlePieces = 5;
    WordCount = 0;
    CurrentActivity = Activity::None;
    TopicCode.clear();
    TopicTitle.clear();
    TopicIndex = -1;
    PairsFound = 0;
    Score1 = 0;
    Score2 = 0;
    Player1Name.clear();
    Player2Name.clear();
    Player1Key = 0;
    Player2Key = 0;
    Player1Colour = 0;
    Player2Colour = 1;
    ShowRecorder = false;

    if (!LoadSettings())
        SaveSettings();
    // The class: in the user's data folder, or the school's when the teacher chose.
    Class.open(classFolderInUse());

    if (SceneNumber == 0) {
        services.random.seedFromClock();
        SceneNumber = static_cast<qint16>(services.random.below(6) + 1);
    } else if (SceneNumber < 1 || SceneNumber >= 6) {
        // Past the last scene, or a number no scene has (a damaged file): the
        // first scene, never a white title page.
        SceneNumber = 1;
    } else {
        SceneNumber = static_cast<qint16>(SceneNumber + 1);
    }
    // Start-up always saves: a folder that cannot take the file is told once,
    // at the hand-over, and the options then live in memory for this run.
    settingsProblem_.clear();
    if (QString why; !SaveSettings(&why))
        settingsProblem_ = QStringLiteral("Lirabel cannot save its options in %1: %2.\n\nThe options you choose work "
                                          "until Lirabel is closed, and are not kept for the next time.")
                               .arg(QDir::toNativeSeparators(WindowsPath), why);

    // The scene and the option marks go on the main window when it is made: after
    // the splash, unless something asks for the window sooner.
    titlePending_ = true;
    if (mainForm_)
        setUpTitlePage();

    SavedShuffle = ShuffleOn;
    SavedSnapPictures = SnapPictures;

    start_ = new StartForm(*this);
    start_->handOverTimer.setEnabled(true);
    start_->show();
}

void Program::ShowMessage(const QString &text, std::function<void()> then) {
    QWidget *parent = nullptr;
    if (topicChooser_ && topicChooser_->isVisible())
        parent = topicChooser_.data();
    else if (mainForm_)
        parent = mainForm_.get();
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    setBlankTitle(box);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    setKeyboardReach(box, KeyboardReach::Box);
    QObject::connect(box, &QMessageBox::finished, box, [then = std::move(then)](int) {
        if (then)
            then();
    });
    box->open();
}

} // namespace lirabel
