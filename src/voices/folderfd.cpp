/*
 * Reaches files below a root through directory descriptors. Fd owns one descriptor; openFolder
 * walks a relative path one component at a time from a base descriptor, and writeNewFile and
 * exists then act on names inside the folder it returns. The functions that can fail give an errno
 * value in *error, where 0 means only the sentence in why applies, and failure() joins the two
 * into one message.
 */
#include "voices/folderfd.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "contentformat/safefile.h"
#include "platform/savefile.h"

namespace lirabel::folderfd {

namespace {

void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

} // namespace

// Closes the descriptor this one held before taking the other's, and empties the other so only one
// destructor closes it; the self-check keeps a self-move from closing the descriptor being kept.
Fd &Fd::operator=(Fd &&o) noexcept {
    if (this != &o) {
        reset();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QString withSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// "a/b/c.wav" gives "a/b"; a name without a slash gives an empty folder part.
QString folderPart(const QString &name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

QString filePart(const QString &name) {
    // With no slash lastIndexOf gives -1, so the whole name is the file part.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

bool exists(int dir, const QByteArray &name, struct stat *st) {
    // Zeroed first, so *st is all zero when the name is not there.
    struct stat s {};
    const bool there = ::fstatat(dir, name.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0;
    if (st)
        *st = s;
    return there;
}

bool makeRoot(const QString &root, int *error) {
    const QByteArray path = QFile::encodeName(root);
    // Starts at 1 so a leading '/' is not made as an empty prefix: "/a/b" makes "/a" and then
    // "/a/b", passing over any that already exist (EEXIST).
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    return true;
}

Fd openFolder(int base, const QString &root, const QString &basePath, const QString &relative, bool create,
              QString *why, int *error) {
    // A duplicate, so the walk can replace and close current without closing the caller's base.
    Fd current(::dup(base));
    if (!current.valid()) {
        *error = errno;
        return {};
    }
    QString walked;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + part;
        const QByteArray name = QFile::encodeName(part);
        // With O_NOFOLLOW, a link fails here (ELOOP or ENOTDIR) instead of being followed; the
        // check below decides whether it may be.
        int fd = ::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(current.get(), name.constData(), 0777) != 0 && errno != EEXIST) {
                *error = errno;
                say(why, QStringLiteral("the folder %1 could not be made").arg(walked));
                return {};
            }
            fd = ::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            struct stat st {};
            if (exists(current.get(), name, &st) && S_ISLNK(st.st_mode)) {
                if (!staysInside(root, basePath + walked)) {
                    *error = 0;
                    say(why, QStringLiteral("%1 in the voices folder is a link leading out of it").arg(walked));
                    return {};
                }
                fd = ::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            } else {
                *error = 0;
                say(why, QStringLiteral("%1 in the voices folder is not a folder").arg(walked));
                return {};
            }
        }
        if (fd < 0) {
            *error = errno;
            return {};
        }
        // Moving the new descriptor in closes the folder one level up.
        current = Fd(fd);
    }
    return current;
}

bool writeNewFile(int dir, const QByteArray &name, const QByteArray &bytes, int *error, bool sync) {
    int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // A name already there is removed and tried once more; a second failure is reported.
    if (fd < 0 && errno == EEXIST) {
        // Ours, left by an earlier failure: the names are the program's.
        ::unlinkat(dir, name.constData(), 0);
        fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        *error = errno;
        return false;
    }
    bool ok = writeAll(fd, bytes) && (!sync || ::fdatasync(fd) == 0);
    if (!ok)
        *error = errno;
    // A failed close fails the write too, but keeps the errno of an earlier failure.
    if (::close(fd) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    if (!ok)
        ::unlinkat(dir, name.constData(), 0);
    return ok;
}

bool syncAll(int dir, int *error) {
    // syncfs flushes the whole file system holding dir, one call for many files written with sync
    // off.
    if (::syncfs(dir) == 0)
        return true;
    *error = errno;
    return false;
}

QString failure(const QString &what, int error) {
    return error ? QStringLiteral("%1: %2").arg(what, describeWriteError(error)) : what;
}

} // namespace lirabel::folderfd
