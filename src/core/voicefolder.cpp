#include "core/voicefolder.h"

#include <QDir>

#include "platform/safefile.h"
#include "platform/soundfile.h"

namespace lirabel {

void VoiceFolder::setRoot(const QString &root) {
    root_ = root.isEmpty() || root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    forgetAll();
}

void VoiceFolder::forget(const QString &folder) {
    listings_.remove(folder.toLower());
}

void VoiceFolder::forgetAll() {
    listings_.clear();
    subfolders_.clear();
    subfoldersRead_ = false;
}

QStringList VoiceFolder::readFolder(const QString &path, bool folders) {
    ++reads_;
    return QDir(path).entryList(folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files | QDir::Hidden);
}

VoiceFolder::Listing &VoiceFolder::listing(const QString &folder) {
    const QString key = folder.toLower();
    auto it = listings_.find(key);
    if (it != listings_.end())
        return *it;
    Listing l;
    QString path = root_ + folder;
    if (!folder.isEmpty())
        path += QLatin1Char('/');
    QStringList names = readFolder(path, false);
    if (names.isEmpty() && !folder.isEmpty()) {
        // Not there as written: perhaps under another case. The top's folders are
        // read once for that.
        if (!subfoldersRead_) {
            subfoldersRead_ = true;
            for (const QString &d : readFolder(root_, true))
                subfolders_.insert(d.toLower(), d);
        }
        const auto d = subfolders_.constFind(key);
        if (d != subfolders_.constEnd() && *d != folder) {
            path = root_ + *d + QLatin1Char('/');
            names = readFolder(path, false);
        }
    }
    if (!names.isEmpty())
        l.path = path;
    for (const QString &n : names) {
        l.exact.insert(n);
        l.files.insert(n.toLower(), n);
    }
    return *listings_.insert(key, l);
}

QString VoiceFolder::find(const QString &name) {
    // Names come from content made elsewhere (its said lists): one that climbs or
    // is absolute is not looked for.
    if (root_.isEmpty() || !isSafeRelativeName(name))
        return {};
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : name.left(slash);
    const QString file = name.mid(slash + 1);
    Listing &l = listing(folder);
    if (l.files.isEmpty())
        return {};
    // The name as written first, then one that differs only in case.
    QString onDisk = file;
    if (!l.exact.contains(file)) {
        const auto byCase = l.files.constFind(file.toLower());
        if (byCase == l.files.constEnd())
            return {};
        onDisk = *byCase;
    }
    const QString path = l.path + onDisk;
    auto verdict = l.usable.find(onDisk);
    // A link in the voices folder that leads out of it is not followed.
    if (verdict == l.usable.end())
        verdict = l.usable.insert(onDisk, staysInside(root_, path) && detail::soundFileUsable(path));
    return *verdict ? path : QString();
}

} // namespace lirabel
