// The shared state's folders, and the helpers for the content's sound and picture
// files.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "contentformat/safefile.h"
#include "core/state.h"
#include "platform/desktop.h"
#include "platform/ownpictures.h"
#include "platform/picturefile.h"
#include "platform/soundfile.h"

namespace lirabel {

namespace {
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// How a picture is read: no larger than it is shown, and counted in the topic's
// budget when it is one of the topic's own.
struct PictureAsk {
    QSize shown;
    PictureBudget *budget;
};

QPixmap readPicture(const QString &path, const PictureAsk &ask) {
    // A FIFO or a device under a picture's name would never end.
    if (path.isEmpty() || !notReadableReason(path).isEmpty())
        return {};
    const QImage image = readPictureFile(path, ask.shown, ask.budget);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Pictures are asked for by their path under Pictures/; the name below it is the
// content's, and is found inside Pictures/ only. As written only, or also
// without regard to case. Empty when there is no such file inside.
QString findPicture(const QString &pictures, const QString &path, bool anyCase) {
    const bool under = path.startsWith(pictures);
    const QString root = under ? pictures : QFileInfo(path).path();
    const QString name = under ? path.mid(pictures.size()) : QFileInfo(path).fileName();
    if (anyCase)
        return findContentFile(root, name);
    if (!isSafeRelativeName(name) || !QFileInfo::exists(path) || !staysInside(root, path))
        return {};
    return path;
}

QPixmap readContentPicture(const QString &pictures, const QString &path, bool anyCase, const PictureAsk &ask) {
    const QString found = findPicture(pictures, path, anyCase);
    // The name as written was tried first and did not decode: not again (nor
    // counted twice).
    return anyCase && found == path ? QPixmap() : readPicture(found, ask);
}

// On a page shown `scale` times its size (Fit to screen), a picture's sharp
// copy ("<stem>@2x.jpg") read at the size it is shown, up to twice its own, and
// marked (device pixel ratio) so that it draws at the size the picture itself
// would. Null where there is none to take: no copy, or one that is not exactly
// twice the size of the picture it stands for (the picture was changed without
// it).
QPixmap readSharpPicture(const QString &pictures, const QString &bmpPath, double scale, const PictureAsk &ask) {
    const QString stem = bmpPath.left(bmpPath.size() - 4);
    const QString sharpName = names::sharpPicture(stem) + QStringLiteral(".jpg");
    QString sharp = findPicture(pictures, sharpName, false);
    if (sharp.isEmpty())
        sharp = findPicture(pictures, sharpName, true);
    if (sharp.isEmpty())
        return {};
    // The picture the page would show otherwise, found in the same order.
    QSize own;
    for (const bool anyCase : {false, true})
        for (const QString &path : {bmpPath, stem + QStringLiteral(".jpg")})
            if (!own.isValid())
                if (const QString found = findPicture(pictures, path, anyCase); !found.isEmpty())
                    own = pictureFileSize(found);
    if (!own.isValid() || pictureFileSize(sharp) != own * 2)
        return {};
    const QSize shown = fitWithin(own, ask.shown);
    QPixmap p = readPicture(sharp, {(QSizeF(shown) * std::min(scale, 2.0)).toSize(), ask.budget});
    if (!p.isNull())
        p.setDevicePixelRatio(double(p.width()) / shown.width());
    return p;
}
} // namespace

SharedState::SharedState(Services s, const QString &appFolder, const QString &windowsFolder)
    : services(s), Class(s.clock) {
    AppPath = withSlash(appFolder);
    PicturesPath = AppPath + QStringLiteral("Pictures/");
    DataPath = AppPath + QStringLiteral("Data/");
    SoundsPath = AppPath + QStringLiteral("Sounds/");
    WindowsPath = withSlash(windowsFolder);
    GuidePath = AppPath + QStringLiteral("README.md");
    OwnClassFolder = Classroom::defaultFolder();
}

QString SharedState::classFolderInUse() const {
    if (!ClassInSchoolFolder)
        return OwnClassFolder;
    const QStringList school = schoolFolders(QStringLiteral("class"));
    for (const QString &f : school)
        if (QFileInfo(f).isDir() && !QDir(f).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty())
            return f;
    const QString writable = firstWritableFolder(school);
    return writable.isEmpty() ? school.value(0) : writable;
}

QString SharedState::soundPath(const QString &name) const {
    if (QString mine = Voices.find(name); !mine.isEmpty())
        return mine;
    if (QString path = findContentFile(SoundsPath, name); !path.isEmpty())
        return path;
    const auto spoken = SpokenTopicTexts.constFind(name);
    return spoken != SpokenTopicTexts.constEnd() && Speak ? Speak(*spoken) : QString();
}

bool SharedState::PlaySoundFile(const QString &name) {
    const QString path = soundPath(name);
    if (path.isEmpty())
        return false;
    // Only a regular file that opens is handed on: a FIFO would hold the player.
    QFile probe;
    if (!openRegularFile(probe, path))
        return false;
    probe.close();
    services.sound.play(path);
    return true;
}

bool SharedState::SpeakText(const QString &text) {
    const QString path = Speak ? Speak(text) : QString();
    if (path.isEmpty())
        return false;
    services.sound.play(path);
    return true;
}

QPixmap SharedState::LoadPictureExact(const QString &path, QSize shownAt) const {
    const PictureAsk ask{shownAt, nullptr};
    QPixmap p = readContentPicture(PicturesPath, path, false, ask);
    return p.isNull() ? readContentPicture(PicturesPath, path, true, ask) : p;
}

QString SharedState::picturesFolderOf(const QString &path) const {
    // A teacher's topic has its own Pictures/: its names stay inside it.
    for (const OwnTopic &t : OwnTopics)
        if (const QString pictures = t.folder + QStringLiteral("Pictures/"); path.startsWith(pictures))
            return pictures;
    return PicturesPath;
}

QPixmap SharedState::LoadPicture(const QString &bmpPath, QSize shownAt, bool counted) const {
    QString pictures = picturesFolderOf(bmpPath), path = bmpPath;
    // A word's picture or Memory card the teacher changed is read from her own
    // pictures instead, where the name stays inside them as it would in the
    // content's. The budget counts it under the content's name.
    if (const QString own = ownPicturesBeside(Voices.root()); !own.isEmpty() && !TopicCode.isEmpty()) {
        const QString name = bmpPath.mid(pictures.size());
        if (bmpPath.startsWith(pictures) && name.startsWith(TopicCode + QLatin1Char('/')) &&
            QFileInfo::exists(own + name.left(name.size() - 4) + QStringLiteral(".jpg"))) {
            pictures = own;
            path = own + name;
        }
    }
    PictureBudget *budget = counted ? &TopicPictures : nullptr;
    // Read again (at another scale), a picture replaces its copy read before.
    const qint64 held = budget ? budget->release(bmpPath) : 0;
    const qint64 before = budget ? budget->left() : 0;
    QPixmap p;
    if (PageScale > 1) {
        // A sharp copy past the budget leaves it as it was, for the picture itself.
        PictureBudget trial = budget ? *budget : PictureBudget();
        p = readSharpPicture(pictures, path, PageScale, {shownAt, budget ? &trial : nullptr});
        if (!p.isNull() && budget)
            *budget = trial;
    }
    const PictureAsk ask{shownAt, budget};
    const QString jpgPath = path.left(path.size() - 4) + QStringLiteral(".jpg");
    // Both names as written first; the slower search that ignores case only when
    // neither is there.
    if (p.isNull())
        p = readContentPicture(pictures, path, false, ask);
    if (p.isNull())
        p = readContentPicture(pictures, jpgPath, false, ask);
    if (p.isNull())
        p = readContentPicture(pictures, path, true, ask);
    if (p.isNull())
        p = readContentPicture(pictures, jpgPath, true, ask);
    if (budget) {
        if (!p.isNull())
            budget->hold(bmpPath, before - budget->left());
        else if (held > 0 && budget->take(held)) // the copy read before is still shown
            budget->hold(bmpPath, held);
    }
    return p;
}

int SharedState::SoundDelay(const QString &name, double divisor) const {
    // A missing file still gives the pupil a moment before input is taken again.
    constexpr int Missing = 500;
    // The wait follows the recording that plays: the teacher's, when there is one.
    const QString path = soundPath(name);
    if (path.isEmpty() || divisor <= 0)
        return Missing;
    // The wait follows the sound's length, not its file's size: a teacher's take
    // at 96 kHz in six float channels is as long as the content's voice of the
    // same length. The divisors were set for the content's own files (22050 Hz,
    // 16-bit mono, a 44-byte header), so the length is turned into the size such
    // a file would have, and those files wait exactly as they always did. Only the
    // header and the first slice are read (libsndfile counts the frames).
    constexpr int ContentRate = 22050, ContentHeader = 44, ContentFrameBytes = 2;
    // A file the player would refuse waits as a missing one: it will not play.
    const std::unique_ptr<detail::SoundFile> sound = detail::SoundFile::open(path);
    if (!sound || sound->framesClaimed() < 0)
        return Missing;
    const double contentFrames = std::round(double(sound->framesClaimed()) * ContentRate / sound->sampleRate());
    const double bytes = ContentHeader + ContentFrameBytes * contentFrames;
    // Rounded to nearest, halves to even; held to the range a timer interval takes.
    const double ms = std::nearbyint(bytes / divisor);
    return static_cast<int>(std::clamp(ms, 1.0, 65535.0));
}

QString SharedState::topicSound(const QString &rest) const {
    return names::topicSound(TopicCode, rest);
}

QString SharedState::topicPicturePath(const QString &rest) const {
    return (TopicPicturesPath.isEmpty() ? PicturesPath : TopicPicturesPath) + names::in(TopicCode, rest) +
           QStringLiteral(".bmp");
}

} // namespace lirabel
