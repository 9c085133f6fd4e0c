#pragma once
// Files below a voices folder reached by descriptor, one folder at a time, so that
// a folder that came from someone else cannot lead a write out of it: a folder on
// the way that is a link is followed only when it stays inside the root, and a
// new file is made with O_CREAT|O_EXCL|O_NOFOLLOW. The take store writes and
// removes the teacher's takes through these.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace lirabel::folderfd {

// A descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd &operator=(Fd &&o) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    void reset();
    int fd_ = -1;
};

QString withSlash(const QString &folder);
// The folder part and the file part of a relative name.
QString folderPart(const QString &name);
QString filePart(const QString &name);

// Whether name is in dir, as itself (a link is not followed).
bool exists(int dir, const QByteArray &name, struct stat *st = nullptr);

// Makes the root and the folders above it, keeping the system's reason on failure.
bool makeRoot(const QString &root, int *error);

// Opens the folder `relative` (components separated by '/') below base, the
// descriptor of the folder at basePath (ending in '/'). A component that is a link
// is followed only when it leads to a folder inside root; with create, missing
// folders are made. An invalid Fd on failure, with a sentence in why when there is
// more to say than the system's error.
Fd openFolder(int base, const QString &root, const QString &basePath, const QString &relative, bool create,
              QString *why, int *error);

// A new file in dir, never through a link and never over another file; synced,
// unless the caller makes many and syncs them all at once (syncAll).
bool writeNewFile(int dir, const QByteArray &name, const QByteArray &bytes, int *error, bool sync = true);
// Everything written on the file system of dir made durable, in one call.
bool syncAll(int dir, int *error);

// "what: the system's reason", or what alone without an error number.
QString failure(const QString &what, int error);

} // namespace lirabel::folderfd
