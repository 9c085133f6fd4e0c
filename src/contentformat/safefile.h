#pragma once
// Reading files that come from other people and other machines: content folders,
// voices folders, settings. A name read from such a folder stays inside it, and only
// a regular file is opened: a FIFO or a device would block the program for good or
// never end, a directory is not what was asked for.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace lirabel {

// A relative name as outside input may give it: refused when empty, absolute, or
// when one of its components is "..". "." components and doubled slashes are
// harmless and allowed.
bool isSafeRelativeName(const QString &name);

// Whether path, with every link resolved, lies inside folder (also resolved). A
// path that does not exist yet is judged by its nearest existing parent.
bool staysInside(const QString &folder, const QString &path);

// Empty when path is a regular file (after links) that can be opened for reading;
// otherwise why not, in a few words ("is a FIFO", "is a folder", "does not exist",
// the system's own text).
QString notReadableReason(const QString &path);

// Opens path read-only only when it is a regular file: checked with stat, opened
// with O_NONBLOCK (a FIFO swapped in between cannot block the open), and checked
// again on the open descriptor. On failure returns false and says why.
bool openRegularFile(QFile &file, const QString &path, QString *why = nullptr);

// The same checks, for readers that take a descriptor (libsndfile): a read-only,
// blocking descriptor of a regular file, which the caller closes, or -1 and why.
int openRegularDescriptor(const QString &path, QString *why = nullptr);

// Reads a regular file whole; refuses one larger than maxBytes before reading it.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *why = nullptr);

} // namespace lirabel
