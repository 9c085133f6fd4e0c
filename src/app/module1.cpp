/*
 * Module1 holds the program's shared state and the procedures every window uses. The constructor
 * derives the content folders from the program folder. Main() sets the defaults, lets the settings
 * file override them, moves to the next scene, builds the main window and shows the splash window
 * with its timer running. The other windows are built the first time their accessors are called
 * and are torn down in a fixed order. Sounds and pictures are looked up by their names as written
 * first, and only then through findContentFile.
 */
#include "app/module1.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cmath>

#include "activities/snapoptions.h"
#include "app/mainform.h"
#include "app/startform.h"
#include "platform/desktop.h"
#include "platform/picturefile.h"
#include "topics/getwords.h"

namespace lirabel {

namespace {
// Appends '/' only when it is missing, so "/opt/app" and "/opt/app/" both give "/opt/app/".
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

// The content folders all hang off AppPath and so also end in '/'; for example "/opt/app" gives
// SoundsPath "/opt/app/Sounds/".
Module1::Module1(Services s, const QString &appFolder, const QString &windowsFolder) : services(s) {
    AppPath = withSlash(appFolder);
    PicturesPath = AppPath + QStringLiteral("Pictures/");
    DataPath = AppPath + QStringLiteral("Data/");
    SoundsPath = AppPath + QStringLiteral("Sounds/");
    WindowsPath = withSlash(windowsFolder);
}

Module1::~Module1() {
    // Dialogs are children of the main window; let them go first, then the windows.
    snapOptions_.reset();
    getWords_.reset();
    start_.reset();
    // The QPointer is null once deleteLater has run, and deleting null does nothing; otherwise the
    // splash is deleted here, before the clock goes.
    delete unloadedStart_.data(); // its timer must not outlive the clock
    mainForm_.reset();
}

// Built on first use; getWords() and snapOptions() call this, so asking for either dialog also
// builds the main window.
MainForm &Module1::mainForm() {
    if (!mainForm_)
        mainForm_ = std::make_unique<MainForm>(*this);
    return *mainForm_;
}

// start_ is left empty, so a second call does nothing; unloadedStart_ lets the destructor delete
// the window if the event loop never got to it.
void Module1::unloadStart() {
    // Deleted later: this runs inside the splash window's own timer event.
    if (StartForm *s = start_.release()) {
        s->hide();
        s->deleteLater();
        unloadedStart_ = s;
    }
}

GetWords &Module1::getWords() {
    if (!getWords_)
        getWords_ = std::make_unique<GetWords>(*this, &mainForm());
    return *getWords_;
}

SnapOptions &Module1::snapOptions() {
    if (!snapOptions_)
        snapOptions_ = std::make_unique<SnapOptions>(&mainForm());
    return *snapOptions_;
}

void Module1::Main() {
    // The folders were worked out when this object was made.
    ShuffleOn = true;
    CaptionsOn = true;
    SnapInterval = 1500;
    SceneNumber = 0;
    SnapPictures = 7;
    PuzzlePieces = 5;
    WordCount = 0;
    CurrentActivity = -1;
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

    // The defaults above stay when loading fails, and are then written out as the new settings
    // file.
    if (!LoadSettings())
        SaveSettings();

    // Zero means no scene has been saved yet, so one is drawn at random; otherwise the next scene
    // follows in a cycle, for example 3 becomes 4 and 6 wraps to 1.
    if (SceneNumber == 0) {
        services.random.seedFromClock();
        SceneNumber = static_cast<qint16>(services.random.below(6) + 1);
    } else {
        SceneNumber = static_cast<qint16>(SceneNumber + 1);
        if (SceneNumber > 6)
            SceneNumber = 1;
    }
    // Saved at once, so the next start of the program shows the following scene.
    SaveSettings();

    MainForm &f = mainForm();
    f.ShowScene();
    if (CaptionsOn)
        f.mnuCaptions->setChecked(true);
    if (ShuffleOn)
        f.mnuShuffle->setChecked(true);

    SavedShuffle = ShuffleOn;
    SavedSnapPictures = SnapPictures;

    // The splash comes last, after the main window and its menu marks are set, so its timer hands
    // over to a finished window.
    start_ = std::make_unique<StartForm>(*this);
    start_->Timer1.setEnabled(true);
    start_->show();
}

// Silently plays nothing when the file cannot be found or cannot be opened for reading.
void Module1::PlaySoundFile(const QString &name) {
    const QString path = findContentFile(SoundsPath + name);
    if (path.isEmpty())
        return;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return;
    probe.close();
    services.sound.play(path);
}

namespace {
QPixmap readPicture(const QString &path) {
    const QImage image = readPictureFile(path);
    // A picture that fails to decode gives a null pixmap, which callers test with isNull().
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
QPixmap readExisting(const QString &path) {
    return QFileInfo::exists(path) ? readPicture(path) : QPixmap();
}
} // namespace

QPixmap Module1::LoadPictureExact(const QString &path) const {
    QPixmap p = readExisting(path);
    return p.isNull() ? readPicture(findContentFile(path)) : p;
}

QPixmap Module1::LoadPicture(const QString &bmpPath) const {
    // Assumes a four-character extension: "Pictures/cat.bmp" gives "Pictures/cat.jpg".
    const QString jpgPath = bmpPath.left(bmpPath.size() - 4) + QStringLiteral(".jpg");
    // Both names as written first; the slower search that ignores case only when
    // neither is there.
    QPixmap p = readExisting(bmpPath);
    if (p.isNull())
        p = readExisting(jpgPath);
    if (p.isNull())
        p = readPicture(findContentFile(bmpPath));
    if (p.isNull())
        p = readPicture(findContentFile(jpgPath));
    return p;
}

// The delay in milliseconds is the file's size divided by divisor; for example, 88200 bytes with a
// divisor of 88.2 give 1000, a tiny file gives at least 1 and a huge one at most 65535.
int Module1::SoundDelay(const QString &name, double divisor) const {
    // A missing file still gives the pupil a moment before input is taken again.
    constexpr int Missing = 500;
    const QString path = findContentFile(SoundsPath + name);
    if (path.isEmpty() || divisor <= 0)
        return Missing;
    const QFileInfo info(path);
    if (!info.isFile())
        return Missing;
    // Rounded to nearest, halves to even; held to the range a timer interval takes.
    const double ms = std::nearbyint(static_cast<double>(info.size()) / divisor);
    return static_cast<int>(std::clamp(ms, 1.0, 65535.0));
}

// Returns at once without waiting. The box goes over the word dialog while it is visible,
// otherwise over the main window if one exists, else it has no parent. then() runs however the box
// is closed, and the box deletes itself afterwards.
void Module1::ShowMessage(const QString &text, std::function<void()> then) {
    QWidget *parent = nullptr;
    if (getWords_ && getWords_->isVisible())
        parent = getWords_.get();
    else if (mainForm_)
        parent = mainForm_.get();
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [then = std::move(then)](int) {
        if (then)
            then();
    });
    box->open();
}

} // namespace lirabel
