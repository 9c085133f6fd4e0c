#pragma once
// A teacher's take is saved under every name of its item, and the program plays
// each name on its own: half a take would leave "un chat" in the teacher's voice on
// one page and in the bundled voice on the next. So a take is all its files or
// none, even when the disk fills or the writer is killed half-way:
//
//   1. a journal, .take-in-progress in the voices folder, names the item's files;
//   2. each file is written to a temporary beside it, and synced;
//   3. each old file is renamed to a backup, and each temporary to its name;
//   4. the journal is marked done, the backups go, the journal goes.
//
// A failure before 4 puts the old files back and removes the new ones. A kill
// leaves the journal: the next start (the program's or the voices window's)
// rolls the take back to the old one whole when the journal was not marked done,
// and only clears up the backups when it was. A take the teacher was never told
// was saved is not half-trusted: rolling back is what a failed save does too.
//
// A voices folder may come from another teacher: nothing is written through a
// link. Temporaries are made with O_CREAT|O_EXCL|O_NOFOLLOW, renames replace a
// link itself, and a folder on the way that is a link leading out of the voices
// folder is refused.
//
// A set of recordings imported from a colleague's file is saved the same way, as
// one take of many files (saveTakeFiles).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lirabel {

// Names relative to the voices folder ("Pets/Pets0.wav"), made by the program.
// False with a sentence in why when the take could not be saved; the item's old
// files are then as they were.
bool saveTake(const QString &root, const QStringList &names, const QByteArray &bytes, QString *why = nullptr);

// The same for files of different contents, all saved or none, under the same
// journal: a set of recordings imported at once. Each name is given once.
struct TakeFile {
    QString name;
    QByteArray bytes;
};
bool saveTakeFiles(const QString &root, const QList<TakeFile> &files, QString *why = nullptr);

// Removes each name, and any file the names match without regard to case, in a
// folder that stays inside root; a link is removed itself, never followed. False
// with a sentence in why when a file could not be removed.
bool removeTake(const QString &root, const QStringList &names, QString *why = nullptr);

// Finishes what a killed saveTake left in root: the old take back whole, or the
// new one kept whole when its renames were all done. A journal whose writer still
// runs is left alone. Cheap when there is nothing to do (one stat).
void recoverInterruptedTake(const QString &root);

// The journal's name in the voices folder.
inline constexpr char TakeJournalName[] = ".take-in-progress";

} // namespace lirabel
