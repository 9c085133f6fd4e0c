#pragma once
// The teacher's own recordings of the items the voices window lists, in the
// voices folder the program looks in first: whether an item has one, which file
// plays it, how many of a group's items have one, and saving and removing an
// item's take (all its files or none, through the take store). The listings the
// voice folder keeps are made to read again whatever a save or a removal changed.
// No widget: the window drives it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "voices/saidlist.h"

namespace lirabel {

class VoiceFolder;
struct TakeFile;

// The files of an item's take: the recording under each of its names, and its
// text beside each (VoiceFolder plays a take only where the content says it).
QList<TakeFile> takeFiles(const VoiceItem &item, const QByteArray &wav);
// Names and the texts kept beside them.
QStringList withTexts(const QStringList &names);

class TeacherTakes {
public:
    explicit TeacherTakes(VoiceFolder &voices);

    // The teacher's voices folder.
    const QString &root() const;
    // A take a kill interrupted goes back to the one before it, whole.
    void recover() const;

    // Whether every file that says the item is hers: with one missing, some page
    // would still speak in the bundled voice.
    bool has(const VoiceItem &item) const;
    // Whether the pupils hear the school's recording of the item: every file of it
    // in the school's voices folders, and not the teacher's own.
    bool hasSchools(const VoiceItem &item) const;
    // How many of the items have hers.
    int count(const QList<VoiceItem> &items) const;
    // The first of the item's files that is hers (what "Play mine" plays), and the
    // school's recording of the item; empty when there is none.
    QString mineFile(const VoiceItem &item) const;
    QString schoolsFile(const VoiceItem &item) const;

    // The take under every name of the item; false with a sentence in why, the
    // item's old files then as they were.
    bool save(const VoiceItem &item, const QByteArray &wav, QString *why = nullptr);
    // Every name of the item, as written and under another case; a link is
    // removed, never followed. False with a sentence in why.
    bool remove(const VoiceItem &item, QString *why = nullptr);
    // The folder changed behind the store's back (an import): read it afresh.
    void reread();

private:
    VoiceFolder &voices_;
};

} // namespace lirabel
