/*
 * Answers the voices window's questions about an item's recordings from the VoiceFolder's lookups,
 * and saves and removes takes through the take store. After a save or a removal, it has the
 * VoiceFolder forget the listings those files could have changed.
 */
#include "voices/teachertakes.h"

#include <algorithm>

#include "core/voicefolder.h"
#include "voices/takestore.h"

namespace lirabel {

namespace {

// "Pets/Pets0.wav" gives "Pets"; a name with no slash gives an empty folder.
QString folderOf(const QString &name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

} // namespace

TeacherTakes::TeacherTakes(VoiceFolder &voices) : voices_(voices) {
}

const QString &TeacherTakes::root() const {
    return voices_.root();
}

void TeacherTakes::recover() const {
    recoverInterruptedTake(voices_.root());
}

// An item with no names counts as having no take. Otherwise every name must resolve to the
// teacher's own file.
bool TeacherTakes::has(const VoiceItem &item) const {
    return !item.names.isEmpty() && std::all_of(item.names.begin(), item.names.end(),
                                                [this](const QString &n) { return !voices_.findMine(n).isEmpty(); });
}

// Each name must be found somewhere, and not at the teacher's own file. An item whose take is
// wholly hers is excluded first.
bool TeacherTakes::hasSchools(const VoiceItem &item) const {
    return !item.names.isEmpty() && !has(item) &&
           std::all_of(item.names.begin(), item.names.end(), [this](const QString &n) {
               const QString found = voices_.find(n);
               return !found.isEmpty() && found != voices_.findMine(n);
           });
}

int TeacherTakes::count(const QList<VoiceItem> &items) const {
    return int(std::count_if(items.begin(), items.end(), [this](const VoiceItem &it) { return has(it); }));
}

// Returns the first name that resolves to her file, so a partial take still has something to play.
QString TeacherTakes::mineFile(const VoiceItem &item) const {
    for (const QString &n : item.names)
        if (QString path = voices_.findMine(n); !path.isEmpty())
            return path;
    return {};
}

QString TeacherTakes::schoolsFile(const VoiceItem &item) const {
    return item.names.isEmpty() ? QString() : voices_.find(item.names.first());
}

// Each name contributes two files: ["Pets/Pets0.wav"] gives the wav under that name and the text,
// with a trailing newline, under the name plus TakeTextSuffix.
QList<TakeFile> takeFiles(const VoiceItem &item, const QByteArray &wav) {
    QList<TakeFile> files;
    const QByteArray text = item.text.toUtf8() + '\n';
    for (const QString &n : item.names) {
        files.append({n, wav});
        files.append({n + QLatin1String(TakeTextSuffix), text});
    }
    return files;
}

QStringList withTexts(const QStringList &names) {
    QStringList all = names;
    for (const QString &n : names)
        all << n + QLatin1String(TakeTextSuffix);
    return all;
}

// The folders are forgotten whether or not the save succeeded, so the next lookup reads the disk
// either way.
bool TeacherTakes::save(const VoiceItem &item, const QByteArray &wav, QString *why) {
    const bool saved = saveTakeFiles(voices_.root(), takeFiles(item, wav), why);
    for (const QString &n : item.names)
        voices_.forget(folderOf(n));
    return saved;
}

// Everything is forgotten, not just the names' folders: the removal may also have matched files
// under another case.
bool TeacherTakes::remove(const VoiceItem &item, QString *why) {
    const bool removed = removeTake(voices_.root(), withTexts(item.names), why);
    voices_.forgetAll();
    return removed;
}

void TeacherTakes::reread() {
    voices_.forgetAll();
}

} // namespace lirabel
