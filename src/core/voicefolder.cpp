#include "core/voicefolder.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "contentformat/safefile.h"
#include "platform/soundfile.h"

namespace lirabel {

void VoiceFolder::setRoot(const QString &root, const QStringList &schoolRoots) {
    const auto folder = [](const QString &r) {
        return r.isEmpty() || r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    };
    sources_.assign(1, Source{folder(root), {}, {}, false});
    for (const QString &r : schoolRoots)
        if (!r.isEmpty() && folder(r) != sources_.front().root)
            sources_.push_back(Source{folder(r), {}, {}, false});
}

QString saidKey(const QString &text) {
    return text.normalized(QString::NormalizationForm_C).simplified();
}

void VoiceFolder::setSaidTexts(const QHash<QString, QString> &texts) {
    said_.clear();
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        said_.insert(it.key().toLower(), saidKey(it.value()));
    forgetAll();
}

void VoiceFolder::forget(const QString &folder) {
    for (Source &s : sources_)
        s.listings.remove(folder.toLower());
}

void VoiceFolder::forgetAll() {
    for (Source &s : sources_) {
        s.listings.clear();
        s.subfolders.clear();
        s.subfoldersRead = false;
    }
}

namespace {

bool endsWith(const QString &name, const char *suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The first line of a take's text, the file `name` in the folder open as dir
// (never through a link); empty when it cannot be read.
QString firstLineAt(int dir, const char *name) {
    const int fd = ::openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxTakeTextBytes) {
        bytes.resize(qsizetype(st.st_size));
        const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
        bytes.truncate(qsizetype(std::max<ssize_t>(got, 0)));
    }
    ::close(fd);
    return QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

QStringList VoiceFolder::readFolder(const QString &path, bool folders, QSet<QString> *links, Listing *takes) {
    ++reads_;
    // One pass over the folder, each entry's kind from the listing itself; only a
    // link (or a file system that does not say) is looked at on its own.
    QStringList names;
    DIR *d = ::opendir(QFile::encodeName(path).constData());
    if (!d)
        return names;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray raw(e->d_name);
        if (raw == "." || raw == "..")
            continue;
        unsigned char type = e->d_type;
        struct stat st {};
        if (type == DT_UNKNOWN && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISLNK(st.st_mode)   ? DT_LNK
                   : S_ISDIR(st.st_mode) ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        const bool link = type == DT_LNK;
        if (link) {
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0)
                continue; // a link to nothing
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (folders ? type != DT_DIR : type != DT_REG)
            continue;
        const QString name = QFile::decodeName(raw);
        names << name;
        if (links && link)
            links->insert(name);
        // Each file read here, by the descriptor of its folder: the voices window
        // asks of every take as it opens.
        if (takes && !link && endsWith(name, ".wav"))
            takes->fits.insert(
                name, detail::soundFileFitsAt(::dirfd(d), e->d_name, TakeRate, qint64(MaxTakeSeconds) * TakeRate));
        else if (takes && !link && endsWith(name, TakeTextSuffix))
            takes->firstLines.insert(name, firstLineAt(::dirfd(d), e->d_name));
    }
    ::closedir(d);
    // In the order of the names, whatever the order on disk.
    names.sort();
    return names;
}

VoiceFolder::Listing &VoiceFolder::listing(Source &source, const QString &folder) {
    const QString key = folder.toLower();
    auto it = source.listings.find(key);
    if (it != source.listings.end())
        return *it;
    Listing l;
    QString path = source.root + folder;
    if (!folder.isEmpty())
        path += QLatin1Char('/');
    QStringList names = readFolder(path, false, &l.links, &l);
    if (names.isEmpty() && !folder.isEmpty()) {
        // Not there as written: perhaps under another case. The top's folders are
        // read once for that.
        if (!source.subfoldersRead) {
            source.subfoldersRead = true;
            for (const QString &d : readFolder(source.root, true))
                source.subfolders.insert(d.toLower(), d);
        }
        const auto d = source.subfolders.constFind(key);
        if (d != source.subfolders.constEnd() && *d != folder) {
            path = source.root + *d + QLatin1Char('/');
            names = readFolder(path, false, &l.links, &l);
        }
    }
    if (!names.isEmpty()) {
        l.path = path;
        // Once for the folder: a file in it that is no link stays inside too.
        l.inside = staysInside(source.root, path);
    }
    for (const QString &n : names) {
        l.exact.insert(n);
        l.files.insert(n.toLower(), n);
    }
    return *source.listings.insert(key, l);
}

QString VoiceFolder::find(const QString &name) {
    for (Source &s : sources_)
        if (QString path = findIn(s, name); !path.isEmpty())
            return path;
    return {};
}

QString VoiceFolder::findMine(const QString &name) {
    return findIn(sources_.front(), name);
}

QString VoiceFolder::findIn(Source &source, const QString &name) {
    // Names come from content made elsewhere (its said lists): one that climbs or
    // is absolute is not looked for.
    if (source.root.isEmpty() || !isSafeRelativeName(name))
        return {};
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : name.left(slash);
    const QString file = name.mid(slash + 1);
    Listing &l = listing(source, folder);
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
    if (verdict == l.usable.end()) {
        const bool link = l.links.contains(onDisk);
        const auto fits = [&] {
            const auto known = l.fits.constFind(onDisk);
            return known != l.fits.constEnd()
                       ? *known
                       : detail::soundFileFits(path, TakeRate, qint64(MaxTakeSeconds) * TakeRate);
        };
        verdict = l.usable.insert(onDisk, l.inside && (!link || staysInside(source.root, path)) &&
                                              saysWhatContentSays(l, onDisk, name) && fits());
    }
    return *verdict ? path : QString();
}

bool VoiceFolder::saysWhatContentSays(const Listing &l, const QString &onDisk, const QString &name) const {
    const auto text = l.files.constFind((onDisk + QLatin1String(TakeTextSuffix)).toLower());
    // An older take says what the content says; a content without said lists
    // cannot tell what its sounds say, and takes play by name there as they did.
    if (text == l.files.constEnd() || said_.isEmpty())
        return true;
    // Its first line is the text; more lines say how it was made. One that is no
    // link was read with the listing.
    const auto said = said_.constFind(name.toLower());
    if (said == said_.constEnd())
        return false;
    if (const auto line = l.firstLines.constFind(*text); line != l.firstLines.constEnd())
        return *line == *said || saidKey(*line) == *said;
    const QString path = l.path + *text;
    const auto bytes = staysInside(l.path, path) ? readRegularFile(path, MaxTakeTextBytes) : std::nullopt;
    return bytes && saidKey(QString::fromUtf8(*bytes).section(QLatin1Char('\n'), 0, 0)) == *said;
}

} // namespace lirabel
