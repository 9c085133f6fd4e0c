// The shared state's folders, and the helpers for the content's sound and picture
// files.

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "contentformat/safefile.h"
#include "core/state.h"
#include "platform/desktop.h"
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
// without regard to case.
QPixmap readContentPicture(const QString &pictures, const QString &path, bool anyCase, const PictureAsk &ask) {
    const bool under = path.startsWith(pictures);
    const QString root = under ? pictures : QFileInfo(path).path();
    const QString name = under ? path.mid(pictures.size()) : QFileInfo(path).fileName();
    if (anyCase) {
        // The name as written was tried first and did not decode: not again (nor
        // counted twice).
        const QString found = findContentFile(root, name);
        return found == path ? QPixmap() : readPicture(found, ask);
    }
    if (!isSafeRelativeName(name) || !QFileInfo::exists(path) || !staysInside(root, path))
        return {};
    return readPicture(path, ask);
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
}

bool SharedState::PlaySoundFile(const QString &name) {
    if (const QString mine = Voices.find(name); !mine.isEmpty()) {
        services.sound.play(mine);
        return true;
    }
    const QString path = findContentFile(SoundsPath, name);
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

QPixmap SharedState::LoadPictureExact(const QString &path, QSize shownAt) const {
    const PictureAsk ask{shownAt, nullptr};
    QPixmap p = readContentPicture(PicturesPath, path, false, ask);
    return p.isNull() ? readContentPicture(PicturesPath, path, true, ask) : p;
}

QPixmap SharedState::LoadPicture(const QString &bmpPath, QSize shownAt, bool counted) const {
    const PictureAsk ask{shownAt, counted ? &TopicPictures : nullptr};
    const QString jpgPath = bmpPath.left(bmpPath.size() - 4) + QStringLiteral(".jpg");
    // Both names as written first; the slower search that ignores case only when
    // neither is there.
    QPixmap p = readContentPicture(PicturesPath, bmpPath, false, ask);
    if (p.isNull())
        p = readContentPicture(PicturesPath, jpgPath, false, ask);
    if (p.isNull())
        p = readContentPicture(PicturesPath, bmpPath, true, ask);
    if (p.isNull())
        p = readContentPicture(PicturesPath, jpgPath, true, ask);
    return p;
}

int SharedState::SoundDelay(const QString &name, double divisor) const {
    // A missing file still gives the pupil a moment before input is taken again.
    constexpr int Missing = 500;
    // The wait follows the recording that plays: the teacher's, when there is one.
    QString path = Voices.find(name);
    if (path.isEmpty())
        path = findContentFile(SoundsPath, name);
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
    return PicturesPath + names::in(TopicCode, rest) + QStringLiteral(".bmp");
}

} // namespace lirabel
