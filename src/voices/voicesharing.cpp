/*
 * Moves recordings between a voices folder and a voices file. Export picks, for each item, the
 * first of its names that has a take of the teacher's in root, streams those takes into the
 * archive, and can count the folder's other files. Import is split into three calls made in order:
 * planImport reads the file and matches its takes to this content's items without writing
 * anything, applyImport saves the chosen ones in one call to the take store, and describeImport
 * words the outcome from the same plan and the same choice. importVoicesCommand strings these
 * together for the command line, then rebuilds the questions.
 */
#include "voices/voicesharing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cstdio>
#include <sys/stat.h>

#include "contentformat/safefile.h"
#include "core/voicefolder.h"
#include "platform/desktop.h"
#include "platform/savefile.h"
#include "voices/questiontakes.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"

namespace lirabel {

namespace {

// Every message goes through here, so callers may pass a null why and simply get no text.
void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

// Quotes the first shown texts and marks any beyond them with an ellipsis: five texts with shown 3
// give “a”, “b”, “c”, …; an empty list gives an empty string.
QString quotedList(const QStringList &texts, int shown = 3) {
    QStringList q;
    for (qsizetype i = 0; i < texts.size() && i < shown; ++i)
        q << QStringLiteral("\u201C%1\u201D").arg(texts[i]);
    if (texts.size() > shown)
        q << QStringLiteral("\u2026");
    return q.join(QStringLiteral(", "));
}

// Only a count of exactly 1 takes the singular form: 0 gives "0 recordings".
QString plural(qsizetype n, const QString &one, const QString &many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

bool exportVoices(const QString &root, const QList<VoiceGroup> &groups, const QString &contentFingerprint,
                  const QString &archivePath, ExportSummary *summary, QString *why) {
    // Default limits; only maxEntryBytes is used here, as the cap on each take read back from disk
    // while the archive is written.
    const ArchiveLimits limits;
    VoiceFolder mine;
    mine.setRoot(root);
    mine.setSaidTexts(saidTexts(groups));
    VoicesArchive archive;
    archive.program = QStringLiteral(LIRABEL_VERSION);
    archive.content = contentFingerprint;
    // covered holds the cleaned paths of every file an exported item accounts for, so the rest can
    // be counted afterwards; files holds the archive names already used, so two items sharing a
    // name never produce two entries under it.
    QSet<QString> covered, files;
    QStringList paths; // each take's file, read as it is written
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &item : g.items) {
            // One file per item: the take is the same under each of its names.
            for (const QString &name : item.names) {
                const QString path = mine.findMine(name);
                const QString file = QLatin1String(VoicesArchiveFolder) + name;
                // A name with no take of the teacher's, or whose entry another item already
                // claimed, is passed over for the item's next name; an item with no name left is
                // not exported.
                if (path.isEmpty() || files.contains(file))
                    continue;
                files.insert(file);
                // The take keeps all of the item's names so the importer can match by any of them;
                // its bytes stay empty because writeVoicesArchiveFrom reads paths[i] for takes[i],
                // which is why both lists must grow together.
                archive.takes.append({file, item.text, item.names, {}});
                paths << path;
                // Each name's take and its text companion count as exported, even though only one
                // file goes into the archive.
                for (const QString &n : item.names)
                    if (const QString p = mine.findMine(n); !p.isEmpty()) {
                        covered.insert(QDir::cleanPath(p));
                        covered.insert(QDir::cleanPath(p + QLatin1String(TakeTextSuffix)));
                    }
                // One entry per item: the first name found stands for all the others.
                break;
            }
        }
    // An empty groups means no said lists were read, which is told apart from a content with no
    // recordings of the teacher's.
    if (archive.takes.isEmpty()) {
        say(why, groups.isEmpty() ? QStringLiteral("the list of what the voices say was not found beside the content")
                                  : QStringLiteral("you have no recordings of this content's items yet"));
        return false;
    }
    QString reason;
    int error = 0;
    // The callback writes the archive to the descriptor replaceFileWith gives it; a non-empty
    // reason means the archive writer failed, otherwise error describes the failure on the file
    // side.
    if (!replaceFileWith(
            archivePath,
            [&](int fd) { return writeVoicesArchiveFrom(fd, archive, paths, limits.maxEntryBytes, &reason); },
            &error)) {
        say(why, reason.isEmpty()
                     ? QStringLiteral("%1 could not be written: %2").arg(archivePath, describeWriteError(error))
                     : QStringLiteral("the file could not be made: %1").arg(reason));
        return false;
    }
    // leftOut counts every file under root, at any depth, whose cleaned path is not in covered:
    // takes of no item, and any other file.
    if (summary) {
        summary->takes = int(archive.takes.size());
        summary->leftOut = 0;
        // What else lies in the folder: files of no item, or that do not play.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (!covered.contains(QDir::cleanPath(it.next())))
                ++summary->leftOut;
    }
    return true;
}

int ImportPlan::count(State s) const {
    return int(std::count_if(items.begin(), items.end(), [s](const Item &i) { return i.state == s; }));
}

QStringList ImportPlan::texts(State s) const {
    QStringList out;
    for (const Item &i : items)
        if (i.state == s)
            out << i.text;
    return out;
}

std::optional<ImportPlan> planImport(const QString &archivePath, const QList<VoiceGroup> &groups,
                                     const QString &contentFingerprint, const QString &root, QString *why,
                                     const ArchiveLimits &limits) {
    // Only the file's name, not its folder, appears in messages and in the plan.
    const QString shown = QFileInfo(archivePath).fileName();
    QString reason;
    const std::optional<VoicesArchive> archive = readVoicesArchive(archivePath, &reason, limits);
    if (!archive) {
        say(why, QStringLiteral("%1 was refused: %2").arg(shown, reason));
        return std::nullopt;
    }
    // Items are grouped by saidKey of their text, so a take matches whatever saidKey treats as the
    // same text; several items may share one key.
    QHash<QString, QList<const VoiceItem *>> byText;
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &item : g.items)
            byText[saidKey(item.text)].append(&item);
    if (byText.isEmpty()) {
        say(why, QStringLiteral("the list of what the voices say was not found beside the content, so %1 cannot be "
                                "matched to its items")
                     .arg(shown));
        return std::nullopt;
    }

    ImportPlan plan;
    plan.root = root;
    plan.archiveName = shown;
    plan.program = archive->program;
    // An empty fingerprint never counts as a match, so a content without one always gets the note
    // about other words.
    plan.sameContent = !contentFingerprint.isEmpty() && archive->content == contentFingerprint;
    VoiceFolder mine;
    mine.setRoot(root);
    mine.setSaidTexts(saidTexts(groups));
    // taken stops an item from receiving two takes; namesTaken, lowercased, stops one sound name
    // from being written by two items.
    QSet<const VoiceItem *> taken;
    QSet<QString> namesTaken;
    for (const ArchivedTake &take : archive->takes) {
        const QList<const VoiceItem *> candidates = byText.value(saidKey(take.text));
        QSet<QString> itsNames;
        for (const QString &n : take.names)
            itsNames.insert(n.toLower());
        // Candidates sharing any sound name with the take, compared case-insensitively, are
        // preferred; when none shares one, every candidate with the same text is tried.
        QList<const VoiceItem *> chosen;
        for (const VoiceItem *item : candidates)
            if (std::any_of(item->names.begin(), item->names.end(),
                            [&](const QString &n) { return itsNames.contains(n.toLower()); }))
                chosen << item;
        if (chosen.isEmpty())
            chosen = candidates;
        bool placed = false;
        // The take goes to every chosen item not yet taken, so one recording can fill several
        // items that say the same text.
        for (const VoiceItem *item : chosen) {
            if (taken.contains(item))
                continue;
            taken.insert(item);
            ImportPlan::Item planned{item->text, {}, take.bytes, ImportPlan::New};
            for (const QString &n : item->names)
                if (!namesTaken.contains(n.toLower())) {
                    namesTaken.insert(n.toLower());
                    planned.names << n;
                }
            // An item whose names were all claimed by earlier items gets nothing, yet it stays
            // taken.
            if (planned.names.isEmpty())
                continue;
            // What the teacher has of it already.
            int hers = 0, same = 0;
            for (const QString &n : planned.names) {
                const QString path = mine.findMine(n);
                if (path.isEmpty())
                    continue;
                ++hers;
                if (readRegularFile(path, limits.maxEntryBytes) == take.bytes)
                    ++same;
            }
            // For three names: none existing is New; two existing with one of them differing is
            // Mine; all three existing and equal is Same; two existing and both equal with the
            // third missing is New, since saving only adds the same recording where it is missing.
            planned.state = hers == 0                           ? ImportPlan::New
                            : same < hers                       ? ImportPlan::Mine
                            : hers == int(planned.names.size()) ? ImportPlan::Same
                                                                : ImportPlan::New;
            plan.items.append(planned);
            placed = true;
        }
        // Only a take with no item of its text is reported unmatched; one whose items were all
        // taken earlier is dropped without a word.
        if (!placed && candidates.isEmpty())
            plan.unmatched << take.text;
    }
    // The same text may come from several takes.
    plan.unmatched.removeDuplicates();
    if (plan.items.isEmpty()) {
        say(why,
            QStringLiteral("%1 was refused: none of its %2 says what an item of this content says (%3)")
                .arg(shown, plural(archive->takes.size(), QStringLiteral("recording"), QStringLiteral("recordings")),
                     quotedList(plan.unmatched)));
        return std::nullopt;
    }
    return plan;
}

// Same items are never rewritten, and Mine items only under Replace; the rest go to saveTakeFiles
// together as one batch. With nothing to write, true is returned without touching root.
bool applyImport(const ImportPlan &plan, ExistingTakes existing, QString *why) {
    QList<TakeFile> files;
    for (const ImportPlan::Item &item : plan.items) {
        if (item.state == ImportPlan::Same || (item.state == ImportPlan::Mine && existing == ExistingTakes::Keep))
            continue;
        // Each recording with the text it was matched by, under this content's names.
        files += takeFiles({item.text, item.names}, item.bytes);
    }
    if (files.isEmpty())
        return true;
    QString reason;
    if (!saveTakeFiles(plan.root, files, &reason)) {
        say(why, reason);
        return false;
    }
    return true;
}

QString describeImport(const ImportPlan &plan, ExistingTakes existing) {
    const int fresh = plan.count(ImportPlan::New), mine = plan.count(ImportPlan::Mine),
              same = plan.count(ImportPlan::Same);
    // Example: 4 New, 2 Mine and 1 Same under Replace give "Imported 6 recordings from x, 2 of
    // them in place of yours. 1 recording was already there."; under Keep, 4 are imported and a
    // sentence names the 2 kept items.
    const int written = fresh + (existing == ExistingTakes::Replace ? mine : 0);
    QStringList out;
    if (written > 0)
        out << QStringLiteral("Imported %1 from %2%3.")
                   .arg(plural(written, QStringLiteral("recording"), QStringLiteral("recordings")), plan.archiveName,
                        existing == ExistingTakes::Replace && mine > 0
                            ? QStringLiteral(", %1 of them in place of yours").arg(mine)
                            : QString());
    else
        out << QStringLiteral("Nothing new was imported from %1.").arg(plan.archiveName);
    if (existing == ExistingTakes::Keep && mine > 0)
        out << QStringLiteral("Kept your own recording of %1: %2.")
                   .arg(plural(mine, QStringLiteral("item"), QStringLiteral("items")),
                        quotedList(plan.texts(ImportPlan::Mine)));
    if (same > 0)
        out << QStringLiteral("%1 already there.")
                   .arg(plural(same, QStringLiteral("recording was"), QStringLiteral("recordings were")));
    if (!plan.unmatched.isEmpty())
        out << QStringLiteral("Left out %1 that no item of this content says: %2.")
                   .arg(plural(plan.unmatched.size(), QStringLiteral("recording"), QStringLiteral("recordings")),
                        quotedList(plan.unmatched));
    if (!plan.sameContent)
        out << QStringLiteral("The file was made by Lirabel %1 for other words: its recordings were matched by what "
                              "they say.")
                   .arg(plan.program);
    return out.join(QLatin1Char(' '));
}

int importVoicesCommand(const QString &archivePath, bool system, bool replace, const QString &contentFolder) {
    // Prints one line prefixed "lirabel: " to standard error and yields exit status 1.
    const auto refuse = [](const QString &line) {
        std::fprintf(stderr, "lirabel: %s\n", qPrintable(line));
        return 1;
    };
    QString root = voicesFolder();
    if (system) {
        // With --system the first writable school folder is used, and the umask drops group and
        // other write bits so the files made are readable by every account.
        root = firstWritableFolder(schoolVoicesFolders());
        if (root.isEmpty())
            return refuse(QStringLiteral("none of the school's voices folders (%1) can be written: run the command "
                                         "as an administrator, for example with sudo")
                              .arg(schoolVoicesFolders().join(QStringLiteral(", "))));
        // The school's recordings are read by every account.
        ::umask(022);
    }
    // A take or import killed in this folder is finished first.
    recoverInterruptedTake(root);
    const QString said = saidListsFolder(contentFolder);
    // The groups include the teacher's own topics; planning uses only itemsToRecord of them, while
    // makeQuestions later gets the whole groups.
    const QList<VoiceGroup> groups = withOwnTopics(readVoiceGroups(said), mytopics::listAllTopics());
    QString why;
    const std::optional<ImportPlan> plan =
        planImport(archivePath, itemsToRecord(groups), saidListsFingerprint(said), root, &why);
    if (!plan)
        return refuse(why);
    const ExistingTakes existing = replace ? ExistingTakes::Replace : ExistingTakes::Keep;
    // makeQuestions runs only after applyImport succeeds, because of the short-circuit; either
    // failure gives the same refusal line.
    if (!applyImport(*plan, existing, &why) || !makeQuestions(root, groups, {}, &why))
        return refuse(QStringLiteral("nothing was imported from %1: %2").arg(plan->archiveName, why));
    std::printf("%s\n", qPrintable(describeImport(*plan, existing)));
    std::printf("Voices folder: %s\n", qPrintable(root));
    // The hint appears only when recordings of the teacher's own were kept back.
    if (existing == ExistingTakes::Keep && plan->count(ImportPlan::Mine) > 0)
        std::printf("Add --replace to put the file's recordings in their place.\n");
    return 0;
}

} // namespace lirabel
