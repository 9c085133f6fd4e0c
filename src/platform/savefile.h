#pragma once
// Replacing a small file whole, so that whoever reads it finds the old contents or
// the new, never a part of either, even when the writer is killed half-way.

#include <QByteArray>
#include <QString>
#include <functional>

namespace lirabel {

// Writes data beside path under "<name>.<process id>.tmp", syncs it and renames it
// over path. False when any step fails; the temporary is then removed. A writer
// killed before the rename leaves its temporary behind: each call first removes
// those of processes that have ended (and its own). error: the system's errno of
// the step that failed.
bool replaceFile(const QString &path, const QByteArray &data, int *error = nullptr);
// The same for contents written by write(fd) as they are made, never whole in
// memory; write returns false (with errno set) when it fails.
bool replaceFileWith(const QString &path, const std::function<bool(int fd)> &write, int *error = nullptr);

// Why a write failed, for a teacher: plain words for the common reasons, then
// the system's own text in brackets ("the disk is full (No space left on device)").
QString describeWriteError(int error);
// Writes all of data to fd, going on after an interruption; false with errno set.
bool writeAll(int fd, const QByteArray &data);

// The temporaries of path whose writer has ended, removed; others' are kept, as
// they may be writing now.
void removeStaleTemporaries(const QString &path);

} // namespace lirabel
