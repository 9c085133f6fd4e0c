/*
 * Moves a teacher's own topic into and out of a voices archive. exportTopic gathers the topic's
 * files and her recordings of its said texts, checks the archive by reading it back, and writes
 * it. Importing takes two steps. planTopicImport reads the archive, looks for a clash with an own
 * or bundled topic by title and code, and picks the code and title a copy would take.
 * applyTopicImport writes the topic files under the chosen code with renamed file names and
 * said-list paths, writes the matching recordings, and rolls the topic files back if the
 * recordings fail. importTopicCommand runs both steps from the command line.
 */
#include "voices/topicsharing.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

#include "contentformat/safefile.h"
#include "core/voicefolder.h"
#include "platform/desktop.h"
#include "platform/savefile.h"
#include "topics/catalogue.h"
#include "voices/folderfd.h"
#include "voices/saidlist.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"

namespace lirabel {

using folderfd::withSlash;

namespace {

// A topic's settings file is a few lines; a picture of the page size at most a
// few hundred kilobytes.
constexpr qint64 MaxIniBytes = 64 << 10;
// Copies take the first free code from My1 to My999; once all are taken, an import that needs a
// copy is refused.
constexpr int MaxTopicCode = 999;

// why is optional: callers that do not need the reason pass null.
void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

QString iniName(const QString &code) {
    return QStringLiteral("Data/%1.ini").arg(code);
}
QString saidName(const QString &code) {
    return QStringLiteral("said/topic-%1.txt").arg(code);
}

// The title a topic's settings file gives, read as Qt writes it; empty when it
// is not a small regular file inside root.
QString titleOf(const QString &root, const QString &code) {
    const QString path = withSlash(root) + iniName(code);
    QString why;
    if (!staysInside(root, path) || !readRegularFile(path, MaxIniBytes, &why))
        return {};
    const QSettings ini(path, QSettings::IniFormat);
    return ini.value(QStringLiteral("Topic/Title")).toString();
}

// The same settings with another title: the file read back as Qt reads it, the
// title put in, and written as Qt writes it.
std::optional<QByteArray> withTitle(const QByteArray &ini, const QString &title) {
    // QSettings works only on files, so the bytes pass through a temporary file that is deleted
    // with scratch. The inner block destroys the QSettings before the file is read back, and a
    // failed sync gives nullopt.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const QString path = scratch.filePath(QStringLiteral("topic.ini"));
    if (!replaceFile(path, ini))
        return std::nullopt;
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("Topic/Title"), title);
        s.sync();
        if (s.status() != QSettings::NoError)
            return std::nullopt;
    }
    return readRegularFile(path, MaxIniBytes);
}

// The regular files of topic code in root, relative to root: the names
// topicFileFault allows, found without following a link.
QStringList filesOfTopic(const QString &root, const QString &code) {
    QStringList out;
    const QDir top(root);
    // A name is kept only for a regular file that is not a link and that topicFileFault does not
    // object to.
    const auto add = [&](const QString &name) {
        const QFileInfo info(top.filePath(name));
        if (info.isFile() && !info.isSymLink() && topicFileFault(name, code).isEmpty())
            out << name;
    };
    for (const QString &name :
         {QStringLiteral("Data/%1.txt").arg(code), iniName(code), saidName(code),
          QStringLiteral("Pictures/Menu/%1.jpg").arg(code), QStringLiteral("Pictures/Menu/%1@2x.jpg").arg(code)})
        add(name);
    // Every file of Pictures/<code>, hidden ones included, is taken in name order; the folder
    // itself must not be a link.
    const QString pictures = QStringLiteral("Pictures/%1").arg(code);
    const QFileInfo folder(top.filePath(pictures));
    if (folder.isDir() && !folder.isSymLink())
        for (const QString &f : QDir(folder.filePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            add(pictures + QLatin1Char('/') + f);
    return out;
}

// A name of topic from's files as topic to's.
QString renamed(const QString &name, const QString &from, const QString &to) {
    // With from My3 and to My7, Pictures/My3/My3_0.jpg becomes Pictures/My7/My7_0.jpg,
    // Data/My3.ini becomes Data/My7.ini and said/topic-My3.txt becomes said/topic-My7.txt. A name
    // that matches no prefix comes back unchanged.
    if (from == to)
        return name;
    const QString pictures = QStringLiteral("Pictures/%1/%1").arg(from);
    if (name.startsWith(pictures))
        return QStringLiteral("Pictures/%1/%1").arg(to) + name.mid(pictures.size());
    for (const QString &prefix :
         {QStringLiteral("Pictures/Menu/"), QStringLiteral("Data/"), QStringLiteral("said/topic-")})
        if (name.startsWith(prefix + from))
            return prefix + to + name.mid(prefix.size() + from.size());
    return name;
}

// The items of one said list's bytes: each text once, with its sounds' names.
QList<VoiceItem> itemsOf(const QByteArray &said) {
    // Each line holds a path starting with Sounds/ and a text, separated by a tab. Lines missing
    // either part, or with an empty, absolute or unsafe name, are skipped. Lines whose texts have
    // the same saidKey form one item that holds all their names and the first line's text:
    // Sounds/a.ogg then Sounds/b.ogg, both with Bonjour, give one item with names a.ogg and b.ogg.
    QList<VoiceItem> items;
    QHash<QString, qsizetype> byText;
    for (const QString &line : QString::fromUtf8(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 2 || parts[1].trimmed().isEmpty() || !parts[0].startsWith(QLatin1String("Sounds/")))
            continue;
        const QString name = parts[0].mid(7);
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || !isSafeRelativeName(name))
            continue;
        const QString key = saidKey(parts[1]);
        if (const auto it = byText.constFind(key); it != byText.constEnd())
            items[*it].names << name;
        else {
            byText.insert(key, items.size());
            items.append({parts[1], {name}});
        }
    }
    return items;
}

QByteArray renamedSaidList(const QByteArray &said, const QString &from, const QString &to) {
    if (from == to)
        return said;
    QByteArray out;
    // Only lines beginning with Sounds/<from>/<from>, the sound paths in the topic's own folder,
    // are rewritten; the text after the tab is left untouched.
    const QByteArray stem = "Sounds/" + QStringLiteral("%1/%1").arg(from).toUtf8();
    const QByteArray now = "Sounds/" + QStringLiteral("%1/%1").arg(to).toUtf8();
    for (const QByteArray &line : said.split('\n')) {
        if (!out.isEmpty())
            out += '\n';
        out += line.startsWith(stem) ? now + line.mid(stem.size()) : line;
    }
    return out;
}

QString quotedTitle(const QString &title) {
    return QStringLiteral("\u201C%1\u201D").arg(title);
}

} // namespace

// Codes come from the Data/My*.ini file names, filtered by isTeacherTopicCode. A title that cannot
// be read comes back empty rather than dropping the topic.
QList<TeacherTopic> topicsIn(const QString &topicsRoot) {
    QList<TeacherTopic> out;
    const QDir data(withSlash(topicsRoot) + QStringLiteral("Data"));
    for (const QString &f : data.entryList({QStringLiteral("My*.ini")}, QDir::Files, QDir::Name)) {
        const QString code = f.chopped(4);
        if (isTeacherTopicCode(code))
            out.append({code, titleOf(topicsRoot, code)});
    }
    return out;
}

bool exportTopic(const QString &topicsRoot, const QString &code, const QString &voicesRoot, const QString &archivePath,
                 QString *why) {
    // The same limits bound each file read here and the read-back check below.
    const ArchiveLimits limits;
    VoicesArchive archive;
    archive.program = QStringLiteral(LIRABEL_VERSION);
    archive.content = QStringLiteral("topic ") + code;
    archive.topic = code;
    if (!isTeacherTopicCode(code)) {
        say(why, QStringLiteral("%1 is not one of your topics").arg(code));
        return false;
    }
    QByteArray said;
    for (const QString &name : filesOfTopic(topicsRoot, code)) {
        QString reason;
        const QString path = withSlash(topicsRoot) + name;
        const auto bytes =
            staysInside(topicsRoot, path) ? readRegularFile(path, limits.maxEntryBytes, &reason) : std::nullopt;
        // Any topic file that cannot be read aborts the export before anything is written.
        if (!bytes) {
            say(why, QStringLiteral("%1 could not be read: %2").arg(path, reason));
            return false;
        }
        archive.topicFiles.append({name, *bytes});
        if (name == saidName(code))
            said = *bytes;
    }
    const QList<VoiceItem> items = itemsOf(said);
    VoiceFolder mine;
    mine.setRoot(voicesRoot);
    mine.setSaidTexts(saidTexts({VoiceGroup{QString(), code, items}}));
    // For each said text, the first of its names for which the teacher has a readable recording
    // goes in, carrying all the item's names; texts without a recording are left out.
    for (const VoiceItem &item : items)
        for (const QString &name : item.names)
            if (const QString path = mine.findMine(name); !path.isEmpty()) {
                if (const auto bytes = readRegularFile(path, limits.maxEntryBytes)) {
                    archive.takes.append({QLatin1String(VoicesArchiveFolder) + name, item.text, item.names, *bytes});
                    break;
                }
            }
    QString reason;
    const QByteArray bytes = writeVoicesArchive(archive, &reason);
    if (bytes.isEmpty()) {
        say(why, QStringLiteral("the file could not be made: %1").arg(reason));
        return false;
    }
    // Read back as an import would: what cannot come in is not given out.
    if (!readVoicesArchiveBytes(bytes, &reason, limits)) {
        say(why, QStringLiteral("the topic cannot be exported: %1").arg(reason));
        return false;
    }
    int error = 0;
    if (!replaceFile(archivePath, bytes, &error)) {
        say(why, QStringLiteral("%1 could not be written: %2").arg(archivePath, describeWriteError(error)));
        return false;
    }
    return true;
}

std::optional<TopicImportPlan> planTopicImport(const QString &archivePath, const QString &topicsRoot, QString *why,
                                               const ArchiveLimits &limits) {
    TopicImportPlan plan;
    plan.archiveName = QFileInfo(archivePath).fileName();
    QString reason;
    // An archive holding recordings only is refused, with a pointer to the other import.
    std::optional<VoicesArchive> archive = readVoicesArchive(archivePath, &reason, limits);
    if (archive && archive->topic.isEmpty())
        reason = QStringLiteral("it holds recordings only, no topic: import it with Import\u2026");
    if (!archive || archive->topic.isEmpty()) {
        say(why, QStringLiteral("%1 was refused: %2").arg(plan.archiveName, reason));
        return std::nullopt;
    }
    plan.archive = std::move(*archive);
    plan.code = plan.archive.topic;
    // The title is read from the archive's own settings file through a temporary file. If that
    // file is missing or unreadable the title stays empty, and the plan is refused below.
    for (const ArchivedFile &f : plan.archive.topicFiles)
        if (f.name == iniName(plan.code)) {
            QTemporaryDir scratch;
            const QString path = scratch.filePath(QStringLiteral("topic.ini"));
            if (scratch.isValid() && replaceFile(path, f.bytes))
                plan.title = QSettings(path, QSettings::IniFormat).value(QStringLiteral("Topic/Title")).toString();
        }
    if (plan.title.trimmed().isEmpty()) {
        say(why, QStringLiteral("%1 was refused: its topic has no title (Title= in [Topic] of %2)")
                     .arg(plan.archiveName, iniName(plan.code)));
        return std::nullopt;
    }
    // titles holds saidKey forms, so two titles that saidKey maps alike count as the same. It
    // starts with the bundled captions.
    QSet<QString> codes, titles;
    for (int t = 0; t < TopicCount; ++t)
        titles.insert(saidKey(QString::fromUtf8(Topics[t].caption)));
    // The same topic come again (by its title) before another under its code.
    const QList<TeacherTopic> there = topicsIn(topicsRoot);
    for (const bool byTitle : {true, false})
        for (const TeacherTopic &t : there)
            if (plan.clashCode.isEmpty() && (byTitle ? saidKey(t.title) == saidKey(plan.title) : t.code == plan.code)) {
                plan.clashCode = t.code;
                plan.clashTitle = t.title;
            }
    for (const TeacherTopic &t : there) {
        codes.insert(t.code);
        titles.insert(saidKey(t.title));
    }
    // A bundled topic's title clashes too, but is never replaced.
    const bool clashes = !plan.clashCode.isEmpty() || titles.contains(saidKey(plan.title));
    plan.copyCode = plan.code;
    plan.copyTitle = plan.title;
    // A copy takes the first free My<n>, even when the archive's own code is free, and a unique
    // title made by appending (2), (3) and so on: if "Les fruits" is taken, the copy becomes "Les
    // fruits (2)".
    if (clashes) {
        for (int n = 1; n <= MaxTopicCode; ++n)
            if (const QString c = QStringLiteral("My%1").arg(n); !codes.contains(c)) {
                plan.copyCode = c;
                break;
            }
        // If the loop finds no free code, copyCode is still the archive's code, and the import is
        // refused when that code is taken as well.
        if (codes.contains(plan.copyCode)) {
            say(why, QStringLiteral("%1 was refused: there are already %2 topics of your own")
                         .arg(plan.archiveName)
                         .arg(MaxTopicCode));
            return std::nullopt;
        }
        for (int n = 2; titles.contains(saidKey(plan.copyTitle)); ++n)
            plan.copyTitle = QStringLiteral("%1 (%2)").arg(plan.title).arg(n);
    }
    return plan;
}

bool applyTopicImport(const TopicImportPlan &plan, TopicClash clash, const QString &topicsRoot,
                      const QString &voicesRoot, QString *savedCode, QString *why) {
    // Replace needs a clashing own topic; otherwise the copy's code and title are used. A
    // replacement takes the clashing topic's code, which differs from the archive's when the clash
    // was found by title.
    const bool replace = clash == TopicClash::Replace && !plan.clashCode.isEmpty();
    const QString code = replace ? plan.clashCode : plan.copyCode;
    const QString title = replace ? plan.title : plan.copyTitle;
    recoverInterruptedTake(topicsRoot);
    recoverInterruptedTake(voicesRoot);

    QList<TakeFile> files;
    QByteArray said;
    for (const ArchivedFile &f : plan.archive.topicFiles) {
        QByteArray bytes = f.bytes;
        // Only a copy whose title changed gets its settings file retitled; a replacement keeps the
        // archive's file as it is.
        if (f.name == iniName(plan.code) && title != plan.title) {
            const auto retitled = withTitle(bytes, title);
            if (!retitled) {
                say(why, QStringLiteral("the copy's title could not be written"));
                return false;
            }
            bytes = *retitled;
        }
        // The said list's sound paths follow the code change, and the renamed list is what the
        // recordings are matched against.
        if (f.name == saidName(plan.code)) {
            bytes = renamedSaidList(bytes, plan.code, code);
            said = bytes;
        }
        files.append({renamed(f.name, plan.code, code), bytes});
    }
    // Each recording where this topic says its text.
    QList<TakeFile> takes;
    // Archived takes are matched to said items by the saidKey of their text; when two takes share
    // a key, the later one wins.
    QHash<QString, const ArchivedTake *> byText;
    for (const ArchivedTake &t : plan.archive.takes)
        byText.insert(saidKey(t.text), &t);
    for (const VoiceItem &item : itemsOf(said))
        if (const ArchivedTake *t = byText.value(saidKey(item.text)))
            takes += takeFiles(item, t->bytes);

    // What was there before, to put back when the recordings cannot follow.
    QList<TakeFile> before;
    QStringList old;
    // When replacing, the old topic's file names and bytes are kept so they can be written back.
    // Old names that this import does not write are removed at the end.
    if (replace)
        for (const QString &name : filesOfTopic(topicsRoot, code)) {
            old << name;
            if (const auto bytes = readRegularFile(withSlash(topicsRoot) + name, ArchiveLimits().maxEntryBytes))
                before.append({name, *bytes});
        }
    QStringList written;
    for (const TakeFile &f : files)
        written << f.name;
    QStringList stale;
    for (const QString &name : old)
        if (!written.contains(name))
            stale << name;

    // If the topic files cannot be written, the recordings are not tried.
    if (!saveTakeFiles(topicsRoot, files, why))
        return false;
    // If the recordings fail, the files this import added are removed and the replaced topic's old
    // bytes are written back; why keeps the recordings' reason.
    if (!takes.isEmpty() && !saveTakeFiles(voicesRoot, takes, why)) {
        QStringList added;
        for (const QString &name : written)
            if (!old.contains(name))
                added << name;
        removeTake(topicsRoot, added);
        if (!before.isEmpty())
            saveTakeFiles(topicsRoot, before);
        return false;
    }
    // Stale files are removed last, so any failure before this point leaves the old topic's extra
    // files in place.
    if (!stale.isEmpty() && !removeTake(topicsRoot, stale, why))
        return false;
    if (savedCode)
        *savedCode = code;
    return true;
}

// Returns exit status 1 with the reason on standard error, or 0 with a summary on standard output.
int importTopicCommand(const QString &archivePath, bool system, bool replace) {
    const auto refuse = [](const QString &line) {
        std::fprintf(stderr, "lirabel: %s\n", qPrintable(line));
        return 1;
    };
    QString topics = ownTopicsFolder(), voices = voicesFolder();
    // Both school folders must be writable, and the first writable folder of each list is used.
    if (system) {
        topics = firstWritableFolder(schoolTopicsFolders());
        voices = firstWritableFolder(schoolVoicesFolders());
        if (topics.isEmpty() || voices.isEmpty())
            return refuse(QStringLiteral("the school's topics and voices folders (%1) cannot be written: run the "
                                         "command as an administrator, for example with sudo")
                              .arg((schoolTopicsFolders() + schoolVoicesFolders()).join(QStringLiteral(", "))));
        // Read by every account.
        ::umask(022);
    }
    QString why;
    const std::optional<TopicImportPlan> plan = planTopicImport(archivePath, topics, &why);
    if (!plan)
        return refuse(why);
    QString code;
    if (!applyTopicImport(*plan, replace ? TopicClash::Replace : TopicClash::Copy, topics, voices, &code, &why))
        return refuse(QStringLiteral("nothing was imported from %1: %2").arg(plan->archiveName, why));
    const bool replaced = replace && !plan->clashCode.isEmpty();
    const QString title = replaced ? plan->title : plan->copyTitle;
    std::printf("%s\n", qPrintable(QStringLiteral("Imported the topic %1 (%2) from %3, with %4 recording(s).")
                                       .arg(quotedTitle(title), code, plan->archiveName)
                                       .arg(plan->archive.takes.size())));
    // When the topic came in as a copy under a new code or title, the command says so and names
    // --replace.
    if (!replaced && (code != plan->code || title != plan->title))
        std::printf("%s\n", qPrintable(QStringLiteral("A topic %1 was already there: this one came in as a copy. "
                                                      "Add --replace to put it in its place.")
                                           .arg(quotedTitle(plan->title))));
    std::printf("Topics folder: %s\n", qPrintable(topics));
    return 0;
}

} // namespace lirabel
