/*
 * Keeps teachers' topics as content folders on disk, each topic spread over a data file, an ini
 * holding the title and the article flag, a said list and pictures. A save builds everything in a
 * hidden ".saving-<code>" folder, marks it with a ready file, and then moves each piece into place
 * with the topic file last. recover completes ready saves and throws away the rest, which a
 * stopped writer left behind. Saves and removals hold a lock file across processes; listing
 * recovers only when it can take that lock at once. Reading goes through the ordinary topic
 * readers and checks the result with refusal.
 */
#include "mytopics/mytopicstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

#include "contentformat/cp1252.h"
#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "contentformat/topicfile.h"
#include "mytopics/topicphoto.h"
#include "platform/desktop.h"
#include "platform/picturefile.h"
#include "platform/savefile.h"
#include "topics/catalogue.h"

namespace lirabel::mytopics {

namespace {

// Prefix of a save's work folder, ".saving-My3" for My3; the leading dot hides it, which is why
// recover lists with QDir::Hidden.
const QString Saving = QStringLiteral(".saving-");
// Marker file a save writes last in its work folder; once it exists, every file is complete and
// the save only needs moving into place.
const QString Ready = QStringLiteral("ready");
// An .ini holds two short lines.
constexpr qint64 MaxIniBytes = 64 << 10;

// The paths below are built by plain concatenation, which needs a trailing slash: "topics" becomes
// "topics/", and "topics/" is left as it is.
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString iniName(const QString &code) {
    return code + QStringLiteral(".ini");
}
QString saidName(const QString &code) {
    return QStringLiteral("topic-") + code + QStringLiteral(".txt");
}
QString titleSoundName(const QString &code) {
    return QStringLiteral("Menu/") + code + QStringLiteral(".wav");
}

// The files a topic's save moves into place, relative to the topics folder, in
// the order they are moved: the topic file last, so that a topic is listed only
// once the rest is there.
QStringList committedFiles(const QString &code) {
    // The menu picture's normal and sharp .jpg files move one by one, while the topic's own
    // picture folder moves as a single directory.
    const QString menu = QStringLiteral("Pictures/") + names::menuPicture(code);
    // finishSave moves in this list's order, and removeTopic deletes the data file, the last
    // entry, before the others.
    return {QStringLiteral("Pictures/") + code,
            menu + QStringLiteral(".jpg"),
            names::sharpPicture(menu) + QStringLiteral(".jpg"),
            QStringLiteral("said/") + saidName(code),
            QStringLiteral("Data/") + iniName(code),
            QStringLiteral("Data/") + names::topicData(code)};
}

// Moves what a ready save folder still holds into place, then removes it. Safe to
// run again after a stop at any point.
bool finishSave(const QString &root, const QString &work, const QString &code, QString *why) {
    // An entry missing from the work folder was already moved by an earlier run that stopped, so
    // it is skipped; this is what lets the function run again.
    for (const QString &name : committedFiles(code)) {
        const QString from = work + name, to = root + name;
        if (!QFileInfo::exists(from))
            continue;
        // A target that leads out of the root is refused before any folder is made for it.
        if (!staysInside(root, to)) {
            if (why)
                *why = QStringLiteral("%1 leads out of %2").arg(name, root);
            return false;
        }
        // Makes parent folders such as Data or Pictures/Menu on a first save into an empty root.
        // The result is not checked here; a failure shows up at the rename.
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A folder is not replaced by rename: the old one is moved into the save
        // folder first, and goes with it.
        if (QFileInfo(from).isDir() && QFileInfo::exists(to)) {
            const QString old = work + QStringLiteral("old-pictures");
            // Clears any old-pictures left by an earlier stopped run, so that the rename into that
            // name can succeed.
            QDir(old).removeRecursively();
            if (std::rename(QFile::encodeName(to).constData(), QFile::encodeName(old).constData()) != 0) {
                if (why)
                    *why = QStringLiteral("%1 cannot be replaced (%2)").arg(to, describeWriteError(errno));
                return false;
            }
        }
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            if (why)
                *why = QStringLiteral("%1 cannot be written (%2)").arg(to, describeWriteError(errno));
            return false;
        }
    }
    // The work folder, with its ready marker and old-pictures, is removed only after every move
    // has succeeded; after a failure it stays, so a later recover can try again.
    QDir(work).removeRecursively();
    return true;
}

// The saves left by writers that stopped: finished when ready, else thrown away.
// Called with the folder's lock held, so no save is under way.
void recover(const QString &root) {
    // Only hidden directories named ".saving-*" are listed, not symbolic links to directories.
    const QStringList left =
        QDir(root).entryList({Saving + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : left) {
        const QString work = root + name + QLatin1Char('/');
        const QString code = name.mid(Saving.size());
        // A folder without a ready marker, or whose name holds no valid code, is an unfinished
        // save and is deleted whole. Errors while finishing are ignored here, and the folder stays
        // for the next recover.
        if (isMyTopicCode(code) && QFileInfo(work + Ready).isFile())
            finishSave(root, work, code, nullptr);
        else
            QDir(work).removeRecursively();
    }
}

// Every save and removal in a folder holds its lock, across processes.
struct FolderLock {
    // The lock file is "<root>.lock", inside root since root ends in a slash. A stale time of zero
    // stops QLockFile from judging the lock stale by its age alone.
    explicit FolderLock(const QString &root) : lock(root + QStringLiteral(".lock")) { lock.setStaleLockTime(0); }
    // A save takes well under a second; a copy that holds the lock longer is stuck.
    bool take() { return lock.tryLock(10000); }
    // take waits up to ten seconds, while listTopics calls tryLock(0) on this member directly.
    QLockFile lock;
};

QList<MyTopicEntry> readEntries(const QString &root) {
    QList<MyTopicEntry> out;
    // chopped(4) removes ".txt", so "My12.txt" gives "My12", and a name such as "MyNotes.txt"
    // fails the code check.
    const QStringList files = QDir(root + QStringLiteral("Data")).entryList({QStringLiteral("My*.txt")}, QDir::Files);
    for (const QString &file : files) {
        const QString code = file.chopped(4);
        if (!isMyTopicCode(code))
            continue;
        // Read without pictures, since a listing needs only the title and the articles; a topic
        // that cannot be read or is refused is left out of the list without a message.
        auto t = readTopicParts(root, code, false);
        if (t)
            out.append({root, code, t->title, t->articles});
    }
    // Sorted by number rather than by name, so My2 comes before My10.
    std::sort(out.begin(), out.end(), [](const MyTopicEntry &a, const MyTopicEntry &b) {
        return myTopicNumber(a.code) < myTopicNumber(b.code);
    });
    return out;
}

void appendSaid(QByteArray &out, const QString &sound, const QString &text) {
    // One line per sound in UTF-8: "Sounds/<name>", a tab, then the text.
    out += QStringLiteral("Sounds/%1\t%2\n").arg(sound, text).toUtf8();
}

} // namespace

QString ownTopicsFolder() {
    // The per-user writable data location, with lirabel/topics below it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lirabel/topics");
}

QStringList schoolTopicsFolders() {
    return schoolFolders(QStringLiteral("topics"));
}

QList<MyTopicEntry> listTopics(const QString &folder) {
    const QString root = withSlash(folder);
    if (!QFileInfo(root).isDir())
        return {};
    // Recovery needs to write, so a read-only folder such as a school's is only read.
    if (QFileInfo(root).isWritable()) {
        FolderLock l(root);
        // tryLock(0) does not wait. If another process holds the lock, the folder is read without
        // recovering, and a save that is under way is not listed because its topic file is not yet
        // in Data.
        if (l.lock.tryLock(0))
            recover(root);
    }
    return readEntries(root);
}

QList<MyTopicEntry> listAllTopics() {
    // The user's own topics come first. A school topic whose code is already listed is skipped, so
    // the own copy wins, and among school folders the first in order wins.
    QList<MyTopicEntry> all = listTopics(ownTopicsFolder());
    for (const QString &school : schoolTopicsFolders())
        for (const MyTopicEntry &e : listTopics(school))
            if (std::none_of(all.begin(), all.end(), [&](const MyTopicEntry &a) { return a.code == e.code; }))
                all.append(e);
    return all;
}

std::optional<MyTopic> readTopic(const QString &folder, const QString &code, QString *why) {
    return readTopicParts(folder, code, true, why);
}

std::optional<MyTopic> readTopicParts(const QString &folder, const QString &code, bool pictures, QString *why) {
    const QString root = withSlash(folder);
    auto fail = [&](const QString &text) -> std::optional<MyTopic> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!isMyTopicCode(code))
        return fail(QStringLiteral("\"%1\" is not the code of a teacher's topic").arg(code));
    QString reason;
    // When the file cannot be found, findContentFile returns an empty path and fills reason; each
    // such failure ends the reading with that reason.
    const QString data = findContentFile(root, QStringLiteral("Data/") + names::topicData(code), &reason);
    if (data.isEmpty())
        return fail(reason);
    TopicReading reading = readTopicPath(data);
    if (!reading.ok())
        return fail(reading.error);
    const QString ini = findContentFile(root, QStringLiteral("Data/") + iniName(code), &reason);
    if (ini.isEmpty())
        return fail(reason);
    // The ini must be a regular file of at most MaxIniBytes before QSettings reads it.
    if (!readRegularFile(ini, MaxIniBytes, &reason))
        return fail(QStringLiteral("%1: %2").arg(ini, reason));
    QSettings settings(ini, QSettings::IniFormat);
    MyTopic t;
    t.code = code;
    t.title = settings.value(QStringLiteral("Topic/Title")).toString();
    // A missing Articles key means the topic has articles.
    t.articles = settings.value(QStringLiteral("Topic/Articles"), true).toBool();
    const TopicContent &c = reading.content;
    const bool withPictures = pictures;
    const QString picturesFolder = root + QStringLiteral("Pictures/");
    auto sharpPicture = [&](const QString &stem, QSize page) {
        const QString path = findContentFile(picturesFolder, names::sharpPicture(stem) + QStringLiteral(".jpg"));
        // A picture that is not found, or any picture when pictures is false, gives a null QImage
        // rather than a failure. refusal does not judge pictures, so readTopic can return a topic
        // with pictures missing.
        return path.isEmpty() || !withPictures ? QImage() : readPictureFile(path, sharp(page));
    };
    // The word picture size depends on how many words the page lays out; sharp gives the doubled
    // size the pictures are kept at.
    const QSize word = wordPictureSize(c.wordCount);
    for (int i = 0; i < c.wordCount; ++i)
        t.words.append(
            {c.definite[i], t.articles ? c.indefinite[i] : QString(), sharpPicture(names::wordPicture(code, i), word)});
    for (int s = 0; s < c.sentenceCount; ++s)
        t.sentences.append(
            {c.statements[s], c.questions[s], sharpPicture(names::sentencePicture(code, s), PictureShape::Sentence)});
    // The topic that was read is checked by the same rules as a new one, so a hand-edited file
    // that breaks the limits is refused here.
    if (const QString no = refusal(t); !no.isEmpty())
        return fail(no);
    return t;
}

QString freeCode(const QString &folder) {
    const QString root = withSlash(folder);
    // Takes the lowest free number, starting from 1. A code counts as taken when its data file or
    // its save folder exists, so with My1 and My3 saved, My2 is chosen.
    for (int n = 1; n <= MaxCodeNumber; ++n) {
        const QString code = QStringLiteral("My%1").arg(n);
        if (!QFileInfo::exists(root + QStringLiteral("Data/") + names::topicData(code)) &&
            !QFileInfo::exists(root + Saving + code))
            return code;
    }
    // Empty once all 999 codes are taken.
    return {};
}

QByteArray topicFileBytes(const MyTopic &t) {
    QStringList fields;
    // Two fields per word, then two per sentence; the output loops below step k through them in
    // the same order.
    for (int i = 0; i < t.words.size(); ++i)
        fields << definiteText(t, i) << indefiniteText(t, i);
    for (const MySentence &s : t.sentences)
        fields << s.statement << s.question;
    // Windows-1252 as the bundled topics, unless a text has no place in it: then
    // UTF-8, which the reader takes where the bytes are UTF-8 and not plain ASCII.
    bool cp1252 = true;
    QList<QByteArray> encoded;
    for (const QString &f : fields) {
        QByteArray b;
        // Once one field fails, cp1252 stays false and later fields are not encoded, so the whole
        // file is written in a single encoding.
        cp1252 = cp1252 && toCp1252(f, b);
        encoded << b;
    }
    // Each field is put in double quotes; textRefusal forbids the quote character in texts, so
    // none can end a field early.
    auto field = [&](int k) { return '"' + (cp1252 ? encoded[k] : fields[k].toUtf8()) + '"'; };
    // The layout is: the word count, one "definite","indefinite" line per word, the sentence
    // count, then one "statement","question" line per sentence, each line ending in CR LF. Seven
    // words and no sentences give 9 lines, the last one "0".
    QByteArray out = QByteArray::number(t.words.size()) + "\r\n";
    int k = 0;
    for (int i = 0; i < t.words.size(); ++i, k += 2)
        out += field(k) + ',' + field(k + 1) + "\r\n";
    out += QByteArray::number(t.sentences.size()) + "\r\n";
    for (int s = 0; s < t.sentences.size(); ++s, k += 2)
        out += field(k) + ',' + field(k + 1) + "\r\n";
    return out;
}

QByteArray saidListBytes(const MyTopic &t) {
    QByteArray out;
    const QString &c = t.code;
    // The title's sound comes first, then five lines per word and two per sentence: 8 words and 4
    // sentences give 1 + 40 + 8 = 49 lines.
    appendSaid(out, titleSoundName(c), t.title);
    for (int i = 0; i < t.words.size(); ++i) {
        const QString indefinite = indefiniteText(t, i), definite = definiteText(t, i);
        // The word sound and form 1 both carry the indefinite text; forms 3 and 4 are the question
        // captions built from each form.
        appendSaid(out, names::wordSound(c, i), indefinite);
        appendSaid(out, names::formSound(c, 1, i), indefinite);
        appendSaid(out, names::formSound(c, 2, i), definite);
        appendSaid(out, names::formSound(c, 3, i), wordQuestionCaption(indefinite));
        appendSaid(out, names::formSound(c, 4, i), wordQuestionCaption(definite));
    }
    for (int s = 0; s < t.sentences.size(); ++s) {
        appendSaid(out, names::statementSound(c, s), t.sentences[s].statement);
        appendSaid(out, names::questionSound(c, s), t.sentences[s].question);
    }
    return out;
}

bool saveTopic(const QString &folder, MyTopic &topic, QString *why) {
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // Checked before the lock is taken, so a topic that is not complete never touches the folder.
    if (QString no = refusalWithPictures(topic); !no.isEmpty())
        return fail(no);
    const QString root = withSlash(folder);
    if (!QDir().mkpath(root))
        return fail(QStringLiteral("%1 cannot be made").arg(root));
    FolderLock l(root);
    if (!l.take())
        return fail(QStringLiteral("%1 is in use and cannot be locked").arg(root));
    // Leftovers are finished or thrown away first, so freeCode below is not misled by a stale save
    // folder.
    recover(root);

    // Works on a copy; the caller's topic gets its code only once the save has finished.
    MyTopic t = topic;
    if (t.code.isEmpty())
        t.code = freeCode(root);
    if (t.code.isEmpty())
        return fail(QStringLiteral("There are %1 topics already").arg(MaxCodeNumber));
    const QString &c = t.code;
    const QString work = root + Saving + c + QLatin1Char('/');
    // Clears any work folder still left for this code.
    QDir(work).removeRecursively();
    QString reason;
    // Every failure before finishSave removes the work folder, so no half-written save remains for
    // recover to find.
    auto abandon = [&](const QString &text) {
        QDir(work).removeRecursively();
        return fail(text);
    };
    for (const char *sub : {"Data", "said", "Pictures/Menu"})
        if (!QDir().mkpath(work + QLatin1String(sub)))
            return abandon(QStringLiteral("%1 cannot be made").arg(work));
    // Holds this topic's word pictures, which finishSave moves as one folder.
    if (!QDir().mkpath(work + QStringLiteral("Pictures/") + c))
        return abandon(QStringLiteral("%1 cannot be made").arg(work));

    const QString pictures = work + QStringLiteral("Pictures/");
    const QSize word = wordPictureSize(int(t.words.size()));
    for (int i = 0; i < t.words.size(); ++i)
        if (!writeWordPictures(pictures, c, i, int(t.words.size()), t.words[i].picture, &reason))
            return abandon(reason);
    for (int s = 0; s < t.sentences.size(); ++s)
        if (!writePicturePair(t.sentences[s].picture, PictureShape::Sentence, pictures + names::sentencePicture(c, s),
                              &reason))
            return abandon(reason);
    // The menu picture is the first word's picture, cut to the word picture size and written as a
    // pair in the menu shape.
    if (!writePicturePair(cutToShape(t.words[0].picture, sharp(word)), PictureShape::Menu,
                          pictures + names::menuPicture(c), &reason))
        return abandon(reason);

    {
        QSettings ini(work + QStringLiteral("Data/") + iniName(c), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Topic/Title"), t.title);
        // Stored as 1 or 0; readTopicParts reads it back with toBool.
        ini.setValue(QStringLiteral("Topic/Articles"), t.articles ? 1 : 0);
        // sync writes the file now, so status reports a write failure before the ready marker is
        // written.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return abandon(QStringLiteral("%1 cannot be written").arg(ini.fileName()));
    }
    int error = 0;
    // The ready marker is written last. A stop before it leaves a folder that recover throws away;
    // a stop after it leaves one that recover finishes.
    if (!replaceFile(work + QStringLiteral("said/") + saidName(c), saidListBytes(t), &error) ||
        !replaceFile(work + QStringLiteral("Data/") + names::topicData(c), topicFileBytes(t), &error) ||
        !replaceFile(work + Ready, QByteArrayLiteral("ready\n"), &error))
        return abandon(QStringLiteral("The topic cannot be saved: %1").arg(describeWriteError(error)));
    // A failure here keeps the work folder, since its ready marker lets a later recover finish the
    // save.
    if (!finishSave(root, work, c, &reason))
        return fail(reason);
    // A new topic's code reaches the caller only on success.
    topic.code = c;
    return true;
}

bool removeTopic(const QString &folder, const QString &code, QString *why) {
    if (!isMyTopicCode(code)) {
        if (why)
            *why = QStringLiteral("\"%1\" is not the code of a teacher's topic").arg(code);
        return false;
    }
    const QString root = withSlash(folder);
    FolderLock l(root);
    if (!l.take()) {
        if (why)
            *why = QStringLiteral("%1 is in use and cannot be locked").arg(root);
        return false;
    }
    recover(root);
    // The topic file first: once it is gone the topic is gone, whatever is left.
    const QString data = root + QStringLiteral("Data/") + names::topicData(code);
    // A data file that is already gone counts as removed; only a failed removal of an existing
    // file stops here.
    if (QFileInfo::exists(data) && !QFile::remove(data)) {
        if (why)
            *why = QStringLiteral("%1 cannot be removed").arg(data);
        return false;
    }
    // The other files are removed without checking each result, and the data file's entry is
    // simply tried again. A symbolic link is removed as a file, so the folder it points to is not
    // emptied.
    for (const QString &name : committedFiles(code)) {
        const QString path = root + name;
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    return true;
}

} // namespace lirabel::mytopics
