/*
 * Saves a take as all of its files or none, using a journal in the voices folder that a later call
 * can finish or roll back. saveTakeFiles checks every name and opens every folder before it writes
 * anything. It then writes the journal, writes and syncs the temporaries, swaps old files out to
 * backups and temporaries in, marks the journal done, and clears the backups and the journal.
 * recoverInterruptedTake reads a leftover journal and, depending on whether "done" was reached,
 * restores the backups or only removes them. removeTake deletes names case-insensitively by
 * walking their folders part by part.
 */
#include "voices/takestore.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "contentformat/safefile.h"
#include "platform/savefile.h"
#include "voices/folderfd.h"

namespace lirabel {

using namespace folderfd;

namespace {

// The journal's first line: recovery treats a journal as one of these only when this line is
// followed by a "pid " line, and otherwise just removes it.
const QByteArray JournalMagic("lirabel take 1");
// A journal names the files of one item (a few lines), or of an imported set of
// recordings: a content's every sound at most, a few thousand lines.
constexpr qint64 MaxJournalBytes = 4 << 20;

// Writes only when the caller gave a place for the sentence, so every why parameter may be null.
void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

// A hidden name in the same folder as the file, e.g. "Pets0.wav" gives ".Pets0.wav.take-new".
// Because it is in the same folder, the later renameat stays inside one directory.
QByteArray temporaryOf(const QString &file) {
    return QFile::encodeName(QLatin1Char('.') + file + QStringLiteral(".take-new"));
}
// The old file's name while the new one takes its place, e.g. ".Pets0.wav.take-old".
QByteArray backupOf(const QString &file) {
    return QFile::encodeName(QLatin1Char('.') + file + QStringLiteral(".take-old"));
}

// One file of the take. hadOld is written into the journal as "old" or "new". bytes points into
// the caller's list, which lives for the whole save.
struct Entry {
    QString name;
    bool hadOld = false;
    const QByteArray *bytes = nullptr;
};

// The journal: written whole before any file of the take is made, so a journal
// without its "end" line was cut off before anything else was touched.
QByteArray journalText(const QList<Entry> &entries) {
    // For example "lirabel take 1\npid 4242\nnew\tPets/Pets0.wav\nold\tPets/Pets1.wav\nend\n". The
    // pid lets recovery tell whether the writer still runs.
    QByteArray j = JournalMagic + "\npid " + QByteArray::number(qint64(::getpid())) + '\n';
    for (const Entry &e : entries)
        j += (e.hadOld ? "old\t" : "new\t") + e.name.toUtf8() + '\n';
    return j + "end\n";
}

// The folder sync makes the journal's entry durable before any temporary exists. Without it, a
// crash could leave files with no journal to undo them.
bool writeJournal(int rootFd, const QList<Entry> &entries, int *error) {
    if (!writeNewFile(rootFd, TakeJournalName, journalText(entries), error))
        return false;
    ::fsync(rootFd);
    return true;
}

// Every rename done: from here a kill keeps the new take. One short append; cut
// short it is not "done", and the take is rolled back.
bool markJournalDone(int rootFd, int *error) {
    // O_NOFOLLOW: if something has put a link in the journal's place, the open fails instead of
    // appending through it.
    const int fd = ::openat(rootFd, TakeJournalName, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // "done" must reach the disk before the backups are unlinked. A journal without it is rolled
    // back from those backups.
    const bool ok = writeAll(fd, "done\n") && ::fdatasync(fd) == 0;
    if (!ok)
        *error = errno;
    ::close(fd);
    return ok;
}

// kill with signal 0 only probes. Only ESRCH counts as gone, so a process that cannot be signalled
// (EPERM) is still treated as running. A pid out of range, or this process's own pid, counts as
// not running, so that journal is recovered.
bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
        return false;
    return !(::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH);
}

} // namespace

// Called at the start of every save and removal, so a journal left by a killed writer does not
// block the next one.
void recoverInterruptedTake(const QString &root) {
    if (root.isEmpty())
        return;
    const QString journal = withSlash(root) + QLatin1String(TakeJournalName);
    struct stat st {};
    // lstat: a link at the journal's name is examined as a link, not followed. No journal means
    // one stat and return.
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0)
        return;
    const QString top = withSlash(root);
    Fd rootFd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return;
    // A journal that is not a regular file, or cannot be read, gives no lines. Nothing is undone
    // and the journal name is unlinked at the end.
    const auto text = S_ISREG(st.st_mode) ? readRegularFile(journal, MaxJournalBytes) : std::nullopt;
    QList<QByteArray> lines = text ? text->split('\n') : QList<QByteArray>{};
    // The trailing newline leaves an empty last element.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const bool ours = lines.size() >= 2 && lines[0] == JournalMagic && lines[1].startsWith("pid ");
    if (ours && processRuns(lines[1].mid(4).toLongLong()))
        return; // another window is saving now
    // Cut off before its end: nothing of the take was made yet.
    const qsizetype end = lines.indexOf("end");
    // No "end" line (indexOf gives -1) means the journal was cut off while being written, before
    // any file was made, so only the journal is removed.
    const bool whole = ours && end > 1;
    // "done" must be the line right after "end"; anything else means the renames may be
    // unfinished.
    const bool done = whole && end + 1 < lines.size() && lines[end + 1] == "done";
    for (qsizetype i = 2; whole && i < end; ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        // Malformed lines are passed over, not treated as fatal.
        if (fields.size() != 2 || (fields[0] != "old" && fields[0] != "new"))
            continue;
        const QString name = QString::fromUtf8(fields[1]);
        // The names come from disk, so they are checked again before any path is opened.
        if (!isSafeRelativeName(name))
            continue;
        int error = 0;
        // Without creating it: a folder that is missing holds nothing to undo.
        const Fd dir = openFolder(rootFd.get(), top, top, folderPart(name), false, nullptr, &error);
        if (!dir.valid())
            continue;
        const QString file = filePart(name);
        const QByteArray final = QFile::encodeName(file), backup = backupOf(file);
        // Not done: a backup means the old file was moved aside, so it is renamed back over
        // whatever is in place. With no backup, a "new" name had no old file, so what sits there
        // is the new take's. An "old" name with no backup was never moved, so it is left alone.
        if (!done) {
            if (exists(dir.get(), backup))
                ::renameat(dir.get(), backup.constData(), dir.get(), final.constData());
            else if (fields[0] == "new")
                ::unlinkat(dir.get(), final.constData(), 0); // the new take's file
        }
        ::unlinkat(dir.get(), backup.constData(), 0);
        ::unlinkat(dir.get(), temporaryOf(file).constData(), 0);
        ::fsync(dir.get());
    }
    ::unlinkat(rootFd.get(), TakeJournalName, 0);
    ::fsync(rootFd.get());
}

// Each name gets the same bytes; the list holds copies of the QByteArray, which Qt shares
// implicitly rather than duplicating the data per name.
bool saveTake(const QString &root, const QStringList &names, const QByteArray &bytes, QString *why) {
    QList<TakeFile> files;
    files.reserve(names.size());
    for (const QString &name : names)
        files.append({name, bytes});
    return saveTakeFiles(root, files, why);
}

bool saveTakeFiles(const QString &root, const QList<TakeFile> &files, QString *why) {
    const QString top = withSlash(root);
    // Recovering first clears a journal left by a dead writer, so the check below refuses only one
    // whose writer still runs.
    recoverInterruptedTake(root);
    int error = 0;
    if (!makeRoot(root, &error)) {
        say(why, failure(QStringLiteral("the voices folder %1 could not be made").arg(root), error));
        return false;
    }
    Fd rootFd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid()) {
        say(why, failure(QStringLiteral("the voices folder %1 could not be opened").arg(root), errno));
        return false;
    }
    // Still present after recovery: its writer is alive and its rollback must not be disturbed.
    if (exists(rootFd.get(), TakeJournalName)) {
        say(why, QStringLiteral("another window is saving in the voices folder"));
        return false;
    }

    QList<Entry> entries;
    QSet<QString> seen;
    // One descriptor per folder, not per file: an import names thousands of files
    // in a few dozen folders.
    std::vector<Fd> folders;
    QHash<QString, size_t> folderIndex;
    std::vector<int> dirs; // each entry's folder
    for (const TakeFile &f : files) {
        const QString &name = f.name;
        // A newline or tab would break the journal's one-name-per-line, tab-separated format.
        if (!isSafeRelativeName(name) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\t'))) {
            say(why, QStringLiteral("%1 is not a name inside the voices folder").arg(name));
            return false;
        }
        const QString folder = folderPart(name);
        auto known = folderIndex.constFind(folder);
        if (known == folderIndex.constEnd()) {
            QString reason;
            // The folder is created when missing, and openFolder refuses one that leads out of
            // root.
            Fd dir = openFolder(rootFd.get(), top, top, folder, true, &reason, &error);
            if (!dir.valid()) {
                say(why, failure(reason.isEmpty() ? QStringLiteral("the folder of %1 could not be opened").arg(name)
                                                  : reason,
                                 error));
                return false;
            }
            folders.push_back(std::move(dir));
            known = folderIndex.insert(folder, folders.size() - 1);
        }
        const int dir = folders[*known].get();
        struct stat st {};
        // had decides whether the file is backed up before replacement and how recovery treats it.
        const bool had = exists(dir, QFile::encodeName(filePart(name)), &st);
        // A rename cannot replace a folder, so the save is refused before anything is written.
        if (had && S_ISDIR(st.st_mode)) {
            say(why, QStringLiteral("%1 in the voices folder is a folder").arg(name));
            return false;
        }
        // Checked before the journal exists, so a duplicate fails with nothing touched.
        if (seen.contains(name)) {
            say(why, QStringLiteral("%1 is named twice").arg(name));
            return false;
        }
        seen.insert(name);
        entries.append({name, had, &f.bytes});
        dirs.push_back(dir);
    }

    // The journal is written before any temporary, so recovery always knows which files a take
    // touched.
    if (!writeJournal(rootFd.get(), entries, &error)) {
        say(why, failure(QStringLiteral("the voices folder could not be written"), error));
        return false;
    }
    // How far each file went, to undo exactly that.
    std::vector<char> written(size_t(entries.size())), backedUp(written.size()), placed(written.size());
    // Walks backwards, undoing only as far as each entry's flags record. It unlinks a new file
    // that had no old one, renames the backup back, and removes the temporary. The journal goes
    // last, so an undo that is killed part-way is completed by recovery.
    auto undo = [&] {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const int d = dirs[size_t(i)];
            const QString file = filePart(entries[i].name);
            const QByteArray final = QFile::encodeName(file);
            if (placed[size_t(i)] && !entries[i].hadOld)
                ::unlinkat(d, final.constData(), 0);
            if (backedUp[size_t(i)])
                ::renameat(d, backupOf(file).constData(), d, final.constData());
            if (written[size_t(i)])
                ::unlinkat(d, temporaryOf(file).constData(), 0);
        }
        ::unlinkat(rootFd.get(), TakeJournalName, 0);
    };

    // All written, then made durable at once before any takes its name: one
    // sync for the file system, not one per file.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString file = filePart(entries[i].name);
        // With one file, the last argument has the write itself made durable. With more, one
        // syncAll after the loop stands in for a sync per file.
        if (!writeNewFile(dirs[size_t(i)], temporaryOf(file), *entries[i].bytes, &error, entries.size() == 1)) {
            undo();
            say(why, failure(QStringLiteral("%1 could not be written").arg(entries[i].name), error));
            return false;
        }
        // From here undo must remove this temporary.
        written[size_t(i)] = 1;
    }
    // Every temporary must be durable before any takes a final name, or a crash could leave a
    // renamed but empty file.
    if (entries.size() > 1 && !syncAll(rootFd.get(), &error)) {
        undo();
        say(why, failure(QStringLiteral("the voices folder could not be written"), error));
        return false;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int d = dirs[size_t(i)];
        const QString file = filePart(entries[i].name);
        const QByteArray final = QFile::encodeName(file);
        if (entries[i].hadOld) {
            // The old file is kept as a backup, not deleted, so a later failure or kill can put it
            // back.
            if (::renameat(d, final.constData(), d, backupOf(file).constData()) != 0) {
                error = errno;
                undo();
                say(why, failure(QStringLiteral("%1 could not be replaced").arg(entries[i].name), error));
                return false;
            }
            backedUp[size_t(i)] = 1;
        }
        // A link in the new file's place is replaced itself, not written through.
        if (::renameat(d, temporaryOf(file).constData(), d, final.constData()) != 0) {
            error = errno;
            undo();
            say(why, failure(QStringLiteral("%1 could not be replaced").arg(entries[i].name), error));
            return false;
        }
        // The temporary's name no longer exists after the rename; undo now handles this file
        // through placed.
        written[size_t(i)] = 0;
        placed[size_t(i)] = 1;
    }
    // The renames are made durable in every folder before the journal says done.
    for (const Fd &d : folders)
        ::fsync(d.get());
    // If the done mark fails, every rename is rolled back, as for any earlier failure.
    if (!markJournalDone(rootFd.get(), &error)) {
        undo();
        say(why, failure(QStringLiteral("the voices folder could not be written"), error));
        return false;
    }
    // After "done" is on disk, a kill here leaves a done journal, and recovery then only removes
    // the backups.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (backedUp[size_t(i)])
            ::unlinkat(dirs[size_t(i)], backupOf(filePart(entries[i].name)).constData(), 0);
    ::unlinkat(rootFd.get(), TakeJournalName, 0);
    ::fsync(rootFd.get());
    // Only this path leaves the new take in place.
    return true;
}

namespace {

// Lists the entries of dir whose names equal name when both are lower-cased, e.g. "pets0.wav"
// finds "Pets0.wav" and "PETS0.WAV". The descriptor is dup'ed because closedir closes the
// descriptor that fdopendir was given.
QList<QByteArray> entriesLike(int dir, const QString &name) {
    QList<QByteArray> found;
    const int copy = ::dup(dir);
    if (copy < 0)
        return found;
    DIR *d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return found;
    }
    // The copy shares the descriptor's offset: an earlier listing left it at the end.
    ::rewinddir(d);
    // Lower-cased once. Each entry's name is decoded with QFile::decodeName before comparing, and
    // the raw bytes are kept for the unlink.
    const QString wanted = name.toLower();
    while (const dirent *e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != ".." && QFile::decodeName(n).toLower() == wanted)
            found.append(n);
    }
    ::closedir(d);
    return found;
}

// Removes the files matching parts[at..] below dir, folders and file alike
// without regard to case.
bool removeBelow(int dir, const QString &root, const QString &walked, const QStringList &parts, qsizetype at,
                 QString *why) {
    bool ok = true;
    // The last part names the file; every earlier part names a folder to descend into.
    const bool last = at == parts.size() - 1;
    for (const QByteArray &n : entriesLike(dir, parts[at])) {
        struct stat st {};
        if (!exists(dir, n, &st))
            continue;
        const QString here = walked + QFile::decodeName(n);
        if (last) {
            // A folder whose name matches the file part is not removed.
            if (S_ISDIR(st.st_mode))
                continue;
            // A link is removed itself; what it points at is not touched.
            if (::unlinkat(dir, n.constData(), 0) != 0 && errno != ENOENT) {
                say(why, failure(QStringLiteral("%1 could not be removed").arg(here), errno));
                ok = false;
            }
            continue;
        }
        int error = 0;
        QString reason;
        // root bounds the walk: openFolder refuses a folder that leads out of it.
        const Fd sub = openFolder(dir, root, root + walked, QFile::decodeName(n), false, &reason, &error);
        if (!sub.valid()) {
            if (S_ISLNK(st.st_mode))
                continue; // a link out: nothing of ours is there
            say(why, failure(reason.isEmpty() ? QStringLiteral("%1 could not be opened").arg(here) : reason, error));
            ok = false;
            continue;
        }
        // The recursive call comes first in the expression, so every matching folder is searched
        // even after a failure.
        ok = removeBelow(sub.get(), root, here + QLatin1Char('/'), parts, at + 1, why) && ok;
    }
    return ok;
}

} // namespace

// Returns false if any name failed. why holds the last failure's sentence only, since say
// overwrites it.
bool removeTake(const QString &root, const QStringList &names, QString *why) {
    recoverInterruptedTake(root);
    Fd rootFd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Nothing is there to remove, so this counts as success.
    if (!rootFd.valid())
        return true; // no voices folder: nothing of the teacher's to remove
    bool ok = true;
    for (const QString &name : names) {
        // Unsafe names are passed over without a sentence in why.
        if (!isSafeRelativeName(name))
            continue;
        // For example "Pets/Pets0.wav" gives ["Pets", "Pets0.wav"]; empty parts from doubled
        // slashes, and "." parts, drop out.
        QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        ok = removeBelow(rootFd.get(), withSlash(root), QString(), parts, 0, why) && ok;
    }
    return ok;
}

} // namespace lirabel
