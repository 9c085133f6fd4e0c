#include "contentformat/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirabel {

namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

QString systemReason(int error) {
    if (error == ENOENT)
        return QStringLiteral("does not exist");
    return QString::fromLocal8Bit(std::strerror(error));
}

void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

} // namespace

bool isSafeRelativeName(const QString &name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString &p) { return p == QLatin1String(".."); });
}

bool staysInside(const QString &folder, const QString &path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The nearest part of path that exists, resolved; what is below it cannot be a
    // link yet, and may not climb.
    QString existing = QFileInfo(path).absoluteFilePath();
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    if (std::any_of(rest.begin(), rest.end(), [](const QString &p) { return p == QLatin1String(".."); }))
        return false;
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    return resolved == root || resolved.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

QString notReadableReason(const QString &path) {
    if (path.isEmpty())
        return QStringLiteral("has no name");
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return systemReason(errno);
    if (!S_ISREG(st.st_mode))
        return kindOf(st.st_mode);
    return {};
}

namespace {

// The descriptor of the regular file at path and its size, or -1 with why.
int openRegular(const QString &path, qint64 *size, QString *why) {
    if (const QString reason = notReadableReason(path); !reason.isEmpty()) {
        say(why, reason);
        return -1;
    }
    // Reads of a regular file never block: the flag only guards the open, should
    // the file have been swapped for a FIFO since it was looked at.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        say(why, systemReason(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        say(why, kindOf(st.st_mode));
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

} // namespace

int openRegularDescriptor(const QString &path, QString *why) {
    qint64 size = 0;
    const int fd = openRegular(path, &size, why);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(QFile &file, const QString &path, QString *why) {
    const int fd = openRegularDescriptor(path, why);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        say(why, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *why) {
    // Read on the descriptor itself: a voices folder's texts and takes are read
    // by the thousand, and a buffered file would copy each twice.
    qint64 size = 0;
    const int fd = openRegular(path, &size, why);
    if (fd < 0)
        return std::nullopt;
    if (size > maxBytes) {
        ::close(fd);
        say(why, QStringLiteral("is larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    // Read no more than the cap even if the file grows meanwhile; room is made
    // for what the file holds, not for the cap. A short read is its end.
    QByteArray data(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > maxBytes)
                break;
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, qint64(got) * 2 + 4096)));
        }
        const qsizetype wanted = data.size() - got;
        const ssize_t n = ::read(fd, data.data() + got, size_t(wanted));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            say(why, systemReason(error));
            return std::nullopt;
        }
        got += n;
        if (n < wanted)
            break;
    }
    ::close(fd);
    if (got > maxBytes) {
        say(why, QStringLiteral("is larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    data.truncate(got);
    return data;
}

} // namespace lirabel
