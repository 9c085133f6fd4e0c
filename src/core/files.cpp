// The shared state's folders, and the helpers for the content's sound and picture
// files.

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/state.h"
#include "platform/desktop.h"
#include "platform/picturefile.h"

namespace lirabel {

namespace {
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QPixmap readPicture(const QString &path) {
    const QImage image = readPictureFile(path);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap readExisting(const QString &path) {
    return QFileInfo::exists(path) ? readPicture(path) : QPixmap();
}
} // namespace

SharedState::SharedState(Services s, const QString &appFolder, const QString &windowsFolder) : services(s) {
    AppPath = withSlash(appFolder);
    PicturesPath = AppPath + QStringLiteral("Pictures/");
    DataPath = AppPath + QStringLiteral("Data/");
    SoundsPath = AppPath + QStringLiteral("Sounds/");
    WindowsPath = withSlash(windowsFolder);
    GuidePath = AppPath + QStringLiteral("README.md");
}

void SharedState::PlaySoundFile(const QString &name) {
    if (const QString mine = Voices.find(name); !mine.isEmpty()) {
        services.sound.play(mine);
        return;
    }
    const QString path = findContentFile(SoundsPath + name);
    if (path.isEmpty())
        return;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return;
    probe.close();
    services.sound.play(path);
}

QPixmap SharedState::LoadPictureExact(const QString &path) const {
    QPixmap p = readExisting(path);
    return p.isNull() ? readPicture(findContentFile(path)) : p;
}

QPixmap SharedState::LoadPicture(const QString &bmpPath) const {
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

int SharedState::SoundDelay(const QString &name, double divisor) const {
    // A missing file still gives the pupil a moment before input is taken again.
    constexpr int Missing = 500;
    // The wait follows the recording that plays: the teacher's, when there is one.
    QString path = Voices.find(name);
    if (path.isEmpty())
        path = findContentFile(SoundsPath + name);
    if (path.isEmpty() || divisor <= 0)
        return Missing;
    const QFileInfo info(path);
    if (!info.isFile())
        return Missing;
    // Rounded to nearest, halves to even; held to the range a timer interval takes.
    const double ms = std::nearbyint(static_cast<double>(info.size()) / divisor);
    return static_cast<int>(std::clamp(ms, 1.0, 65535.0));
}

QString SharedState::topicSound(const QString &rest) const {
    return TopicCode + QLatin1Char('/') + TopicCode + rest + QStringLiteral(".wav");
}

QString SharedState::topicPicturePath(const QString &rest) const {
    return PicturesPath + TopicCode + QLatin1Char('/') + TopicCode + rest + QStringLiteral(".bmp");
}

} // namespace lirabel
