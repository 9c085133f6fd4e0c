/*
 * Replaces a file by writing a temporary beside it, named after the process id, then syncing and
 * closing it and renaming it over the target, so the name moves from old contents to new in one
 * step. Each replacement first sweeps temporaries whose writer has ended. Failures come back as
 * errno values, which describeWriteError puts into words.
 */
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace lirabel {

namespace {

constexpr QLatin1StringView TemporarySuffix(".tmp");

// "notes.json" written by process 4321 becomes "notes.json.4321.tmp".
QString temporaryFor(const QString &path, qint64 pid) {
    return path + QLatin1Char('.') + QString::number(pid) + TemporarySuffix;
}

// The process id a temporary's name carries, or -1 when the name is not one of ours.
qint64 writerOf(const QString &name, const QString &prefix) {
    // With prefix "notes.json.", "notes.json.4321.tmp" gives 4321 and "notes.json.x.tmp" gives -1;
    // at most ten digits keeps the number within qint64.
    if (!name.startsWith(prefix) || !name.endsWith(TemporarySuffix))
        return -1;
    const QStringView digits =
        QStringView(name).mid(prefix.size(), name.size() - prefix.size() - TemporarySuffix.size());
    if (digits.isEmpty() || digits.size() > 10)
        return -1;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toLongLong();
}

bool processEnded(qint64 pid) {
    // Signal 0 only checks that the process exists; any failure but ESRCH counts as running. A pid
    // of zero or below, or beyond INT_MAX, counts as ended at once.
    if (pid <= 0 || pid > INT_MAX)
        return true; // no process can have it
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

bool writeAll(int fd, const QByteArray &data) {
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write moves on past what was written; 0 bytes is a failure, given EIO so the
        // caller has an errno.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

void removeStaleTemporaries(const QString &path) {
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + QLatin1Char('.');
    const qint64 self = ::getpid();
    const QStringList names = folder.entryList({prefix + QStringLiteral("*") + TemporarySuffix},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString &name : names) {
        const qint64 pid = writerOf(name, prefix);
        // This process's own temporary goes too, as this call is about to reuse that name.
        if (pid >= 0 && (pid == self || processEnded(pid)))
            folder.remove(name);
    }
}

bool replaceFile(const QString &path, const QByteArray &data, int *error) {
    return replaceFileWith(
        path, [&data](int fd) { return writeAll(fd, data); }, error);
}

bool replaceFileWith(const QString &path, const std::function<bool(int fd)> &write, int *error) {
    removeStaleTemporaries(path);
    const QByteArray temporary = QFile::encodeName(temporaryFor(path, ::getpid()));
    // O_NOFOLLOW refuses a symbolic link in the temporary's place.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    // Synced before the rename: after a crash of the machine the name then points at
    // the whole new contents, not at an empty file.
    errno = 0;
    // errno is cleared so a write callback that fails without setting it leaves 0, which becomes
    // EIO below.
    bool ok = write(fd) && ::fdatasync(fd) == 0;
    int failed = ok ? 0 : errno;
    // A failed close counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        failed = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (ok)
        failed = errno;
    ::unlink(temporary.constData());
    if (error)
        *error = failed ? failed : EIO;
    return false;
}

QString describeWriteError(int error) {
    QString system = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full (%1)").arg(system);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("the folder cannot be written (%1)").arg(system);
    default:
        return system;
    }
}

} // namespace lirabel
