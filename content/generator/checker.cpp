/*
 * Checks a content folder, or a teacher's voices folder, against what the program will ask of it,
 * and gathers the result in one CheckReport. run() goes through each topic's data file, pictures
 * and sounds, then the general files, the faces and the said lists. runVoices() matches every file
 * of a voices folder against the spoken items named in the content's said lists. fault() and
 * warn() are the only places that add a report line, and each also bumps its counter in report_,
 * which every check shares and which run() and runVoices() return. The free functions at the end
 * choose the kind of check and turn the counts into a verdict.
 */
#include "checker.h"

#include "checking.h"
#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "contentformat/topicfile.h"
#include "core/picturesizes.h"
#include "pack.h"
#include "topics/catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace lirabel::content {

namespace {

// What the program loads, and whether its pages lay it out: a word count the
// pages have no layout for is named before whatever else is wrong.
QString judgeTopic(const TopicReading &r, TopicFile &out) {
    // The word count is judged before the reader's own error, so an unlaid-out count is reported
    // even when the reader also failed. Otherwise `out` is filled, and the reader's error, empty
    // on success, is returned.
    const auto laidOut = [](int n) { return n == 7 || n == 8 || n == 9 || n == 10 || n == 12; };
    if (r.wordsWritten && !laidOut(*r.wordsWritten))
        return QStringLiteral("%1 words: the program lays out 7, 8, 9, 10 or 12").arg(*r.wordsWritten);
    const TopicContent &c = r.content;
    out.words = c.wordCount;
    out.sentences = c.sentenceCount;
    // Only the first wordCount and sentenceCount entries of the reader's arrays are real, so only
    // those are copied.
    for (int i = 0; i < c.wordCount; ++i) {
        out.definite << c.definite[std::size_t(i)];
        out.indefinite << c.indefinite[std::size_t(i)];
    }
    for (int s = 0; s < c.sentenceCount; ++s) {
        out.statements << c.statements[std::size_t(s)];
        out.questions << c.questions[std::size_t(s)];
    }
    return r.error;
}

} // namespace

// A teacher's voices folder: every file there must stand for a spoken item.
CheckReport Checker::runVoices(const QHash<QString, SaidText> &said) {
    // With no said lists there is nothing to match files against, so the check stops at one fault.
    if (!QFileInfo(folder_).isDir()) {
        fault(QStringLiteral("-"), folder_, QStringLiteral("is not a folder"));
        return report_;
    }
    if (said.isEmpty()) {
        fault(QStringLiteral("-"), QStringLiteral("-"),
              QStringLiteral("no list of what the content's sounds say was found; name the content folder "
                             "with --against"));
        return report_;
    }
    // Keys lose their 7-character "Sounds/" prefix and are lower-cased, so "Sounds/Cat/Word1.wav"
    // matches a file "cat/word1.wav" in any case.
    QHash<QString, QString> items; // lower-case name under Sounds/ -> what it says
    for (auto it = said.constBegin(); it != said.constEnd(); ++it)
        if (it.key().startsWith(QLatin1String("Sounds/")))
            items.insert(it.key().mid(7).toLower(), it->text);
    const QDir root(folder_);
    QStringList files;
    // Everything is listed, FIFOs and links too: the program plays only
    // regular files inside the folder, and each other thing is named.
    QDirIterator walk(folder_, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString rel = root.relativeFilePath(path);
        // The group is the file's first folder, or "Phrases" for a file at the voices folder's
        // top.
        const QString group =
            rel.contains(QLatin1Char('/')) ? rel.section(QLatin1Char('/'), 0, 0) : QStringLiteral("Phrases");
        const QFileInfo info(path);
        // A link that stays inside falls through to the checks below it, and folders are skipped
        // because the walk itself descends into them.
        if (info.isSymLink() && !staysInside(folder_, path))
            fault(group, rel, QStringLiteral("leads out of the folder through a link"));
        else if (info.isDir())
            continue;
        else if (const QString why = notReadableReason(path); !why.isEmpty())
            fault(group, rel, why);
        else
            files << rel;
    }
    // Report lines follow the sorted names, not the order of the walk.
    files.sort();
    for (const QString &rel : files) {
        const QString group =
            rel.contains(QLatin1Char('/')) ? rel.section(QLatin1Char('/'), 0, 0) : QStringLiteral("Phrases");
        if (!items.contains(rel.toLower())) {
            fault(group, rel, QStringLiteral("matches no spoken item of the content, so it is never played"));
            continue;
        }
        // The name is passed with an empty folder prefix instead of the default "Sounds/", because
        // rel is relative to the voices folder itself.
        sound(group, rel, QString());
    }
    return report_;
}

// Report lines come in this order: topics by index, then general files, faces and said lists.
CheckReport Checker::run() {
    if (!QFileInfo(folder_).isDir()) {
        fault(QStringLiteral("-"), folder_, QStringLiteral("is not a folder"));
        return report_;
    }
    for (int t = 0; t < TopicCount; ++t)
        checkTopic(t);
    checkGeneral();
    checkFaces();
    checkSaidLists();
    return report_;
}

void Checker::fault(const QString &topic, const QString &file, const QString &what) {
    report_.lines << QStringLiteral("%1: %2: %3").arg(topic, file, what);
    ++report_.faults;
}

void Checker::warn(const QString &topic, const QString &file, const QString &what) {
    report_.lines << QStringLiteral("%1: %2: warning: %3").arg(topic, file, what);
    ++report_.warnings;
}

// A missing data file is a fault, but the menu picture and title sound are still checked. A data
// file that fails to load stops the topic at once.
void Checker::checkTopic(int t) {
    const QString code = QString::fromUtf8(Topics[t].code);
    const QString dataName = QStringLiteral("Data/") + names::topicData(code);
    TopicFile tf;
    const auto data = files_.find(dataName);
    if (!data) {
        fault(code, dataName, files_.why());
    } else {
        if (const QString why = judgeTopic(readTopicPath(*data), tf); !why.isEmpty()) {
            fault(code, dataName, why);
            return;
        }
        for (int i = 0; i < tf.words; ++i)
            if (tf.definite[i].trimmed().isEmpty() || tf.indefinite[i].trimmed().isEmpty())
                warn(code, dataName, QStringLiteral("word %1 has an empty text").arg(i));
    }

    // Shown in the chooser before its topic is loaded: not in the budget.
    picture(code, names::menuPicture(code), shownSize::MenuPicture, nullptr);
    sound(code, names::titleSound(t));
    if (!data)
        return;

    // Which question and answer forms the Puzzle uses (the Quiz always uses 3
    // and 1); a form no activity plays may be absent.
    const bool asksDefinite = puzzleQuestionDigit(code) == 4;
    const bool answersDefinite = puzzleWordDigit(code) == 2;
    // Memory pictures are only required for topics of more than 8 words.
    const bool memory = tf.words > 8;

    // The topic's pictures share the program's budget, counted in the order
    // the program reads them: the words' and sentences' at the topic load,
    // Memory's at its first deals. Past it a picture is not decoded.
    PictureBudget budget;
    QList<std::pair<QString, QImage>> wordPictures;
    for (int i = 0; i < tf.words; ++i) {
        QImage image;
        // Only pictures that decode are passed to checkLikeness, by their file name.
        if (const auto path = picture(code, names::wordPicture(code, i), shownSize::WordPicture, &budget, &image))
            wordPictures.append({QFileInfo(*path).fileName(), image});
        sound(code, names::wordSound(code, i));
        sound(code, names::formSound(code, 1, i));
        sound(code, names::formSound(code, 3, i));
        if (answersDefinite)
            sound(code, names::formSound(code, 2, i));
        if (asksDefinite)
            sound(code, names::formSound(code, 4, i));
    }
    checkLikeness(code, tf.words, wordPictures);
    for (int s = 0; s < tf.sentences; ++s) {
        picture(code, names::sentencePicture(code, s), shownSize::SentencePicture, &budget);
        sound(code, names::statementSound(code, s));
        sound(code, names::questionSound(code, s));
    }
    // `memory` in the loop condition skips the whole loop for topics of 8 words or fewer.
    for (int i = 0; memory && i < tf.words; ++i)
        picture(code, names::memoryPicture(code, i), shownSize::MemoryPicture, &budget);
}

void Checker::checkGeneral() {
    const QString general = QStringLiteral("general");
    for (int n = 1; n <= 6; ++n)
        fixedPicture(general, QStringLiteral("Scene%1.bmp").arg(n), shownSize::Page);
    for (const char *name : {"start.jpg", "pause.jpg"})
        fixedPicture(general, QString::fromLatin1(name), shownSize::ButtonIcon);
    for (const char *name : {"blue.jpg", "santa fe stucco.bmp"})
        fixedPicture(general, QString::fromLatin1(name), shownSize::MemoryPicture);
    QStringList sounds;
    for (int n = 1; n <= 4; ++n)
        sounds << QStringLiteral("Music%1").arg(n);
    // The zero-padded number gives gen101 to gen110.
    for (int d = 1; d <= 10; ++d)
        sounds << QStringLiteral("gen1%1").arg(d, 2, 10, QLatin1Char('0'));
    sounds << QStringLiteral("gen001") << QStringLiteral("gen002") << QStringLiteral("gen001a")
           << QStringLiteral("gen002a") << QStringLiteral("FG001") << QStringLiteral("FG003")
           << QStringLiteral("success") << QStringLiteral("dingdong") << QStringLiteral("uhu")
           << QStringLiteral("complete");
    for (const QString &s : sounds)
        sound(general, s + QStringLiteral(".wav"));
}

// The said lists beside the content name what the teachers' window records
// and writes a take under: each must be a regular file inside the folder,
// and each name a plain name under Sounds/ that stays there (the program
// drops the others; a list that names them was made to reach elsewhere).
void Checker::checkSaidLists() {
    const QString said = QStringLiteral("said");
    QString rel;
    // The first of the two locations that is a folder is used; "said" wins when both exist.
    for (const char *sub : {"said", ".lirabel-content/said"})
        if (QFileInfo(folder_ + QLatin1Char('/') + QLatin1String(sub)).isDir()) {
            rel = QLatin1String(sub);
            break;
        }
    // A missing said folder is only a warning: the content still plays, but the teachers' window
    // has nothing to record.
    if (rel.isEmpty()) {
        warn(said, QStringLiteral("said/"),
             QStringLiteral("is missing: the teachers' window (lirabel --voices) will have nothing to record; copy "
                            "said/ with Data/, Pictures/ and Sounds/"));
        return;
    }
    const QString dir = folder_ + QLatin1Char('/') + rel;
    if (!staysInside(folder_, dir)) {
        fault(said, rel, QStringLiteral("leads out of the folder through a link"));
        return;
    }
    const QString sounds = folder_ + QStringLiteral("/Sounds");
    const bool haveSounds = QFileInfo(sounds).isDir();
    const QStringList lists =
        QDir(dir).entryList({QStringLiteral("*.txt")},
                            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString &list : lists) {
        const QString listRel = rel + QLatin1Char('/') + list, path = dir + QLatin1Char('/') + list;
        if (!staysInside(folder_, path)) {
            fault(said, listRel, QStringLiteral("leads out of the folder through a link"));
            continue;
        }
        QString why;
        // Lists are capped at 4 MiB (4 << 20 = 4,194,304 bytes).
        const auto bytes = readRegularFile(path, qint64(4) << 20, &why);
        if (!bytes) {
            fault(said, listRel, why);
            continue;
        }
        // Each non-empty line is "<name>\t<text>"; only lines with non-blank text are judged.
        for (const QString &line : QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() < 2 || parts[1].trimmed().isEmpty())
                continue; // the program passes such lines over
            const QString &entry = parts[0];
            // The name is the entry after "Sounds/". The checks run from coarse to fine, and only
            // the first one that fails is reported per entry.
            const QString name = entry.mid(7);
            QString bad;
            if (!entry.startsWith(QLatin1String("Sounds/")))
                bad = QStringLiteral("is not under Sounds/");
            else if (name.startsWith(QLatin1Char('/')))
                bad = QStringLiteral("is an absolute name");
            else if (!isSafeRelativeName(name))
                bad = QStringLiteral("climbs out of Sounds/ (\"..\")");
            else if (haveSounds && !staysInside(sounds, sounds + QLatin1Char('/') + name))
                bad = QStringLiteral("leads out of Sounds/ through a link");
            if (!bad.isEmpty())
                fault(said, listRel, QStringLiteral("\"%1\" %2").arg(entry.left(200), bad));
        }
    }
}
// Gives callers holding bytes, instead of a path, the same judgement that checkTopic applies.
QString readTopicFile(const QByteArray &bytes, TopicFile &out) {
    return judgeTopic(readTopicBytes(bytes), out);
}

CheckReport checkFolder(const QString &folder) {
    return Checker(folder).run();
}

// A Data or Sounds subfolder in any letter case makes it a content folder. A folder that is empty
// or missing lists nothing and counts as a voices folder, which runVoices then reports as not a
// folder.
bool isVoicesFolder(const QString &folder) {
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
            e.compare(QLatin1String("Sounds"), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

CheckReport checkVoicesFolder(const QString &folder, const QString &content) {
    return Checker(folder).runVoices(readSaidLists(content));
}

CheckReport checkAnyFolder(const QString &folder, const QString &content) {
    return isVoicesFolder(folder) ? checkVoicesFolder(folder, content) : checkFolder(folder);
}

// With no faults and 2 warnings a folder is fit, unless strict is set.
bool fitToUse(const CheckReport &report, bool strict) {
    return report.fit() && !(strict && report.warnings > 0);
}

// The result reads, for example, "Pictures: 0 fault(s), 1 warning(s): fit to use".
QString verdictLine(const QString &folder, const CheckReport &report, bool strict) {
    return QStringLiteral("%1: %2 fault(s), %3 warning(s): %4")
        .arg(folder)
        .arg(report.faults)
        .arg(report.warnings)
        .arg(fitToUse(report, strict) ? QStringLiteral("fit to use") : QStringLiteral("NOT fit to use"));
}

} // namespace lirabel::content
