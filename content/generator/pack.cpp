/*
 * Builds the generated pack unit by unit, hashing each unit's source lines and tool versions, and
 * skipping units whose stamp records the same hash and outputs. `build()` clears a work folder,
 * writes the unit's files there, and hands over to `commit()`. `commit()` first checks every
 * expected output exists, then moves the files into the pack, deletes outputs the unit no longer
 * has, and writes the stamp last. `Speaker` records each spoken sound once and hard-links repeats,
 * keeping a tab-separated list of what every sound says for `readSaidLists` to read back.
 */
#include "pack.h"

#include "audio.h"
#include "contentformat/cp1252.h"
#include "contentformat/names.h"
#include "drawing.h"
#include "emoji.h"
#include "fingerprint.h"
#include "packpictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace lirabel::content {

namespace {

// Folder inside the pack that holds the stamps/ and work/ folders, kept apart from Data/,
// Pictures/ and Sounds/.
const QString Hidden = QStringLiteral(".lirabel-content");
// The list of what a unit's sounds say, in its work folder.
const QString SaidFile = QStringLiteral("said.txt");

// What a unit is made with besides its source lines: a new emoji font redraws
// what it drew, another espeak-ng or French voice says again what it said.
enum Tools { NoTools = 0, DrawsEmoji = 1, Speaks = 2 };

// Appends one version line per flagged tool, so a unit's hash changes when a tool it used changes;
// NoTools gives an empty string and DrawsEmoji | Speaks gives both lines.
QString toolVersions(int tools) {
    QString v;
    if (tools & DrawsEmoji)
        v += EmojiFont::version() + QLatin1Char('\n');
    if (tools & Speaks)
        v += Voice::engineVersion() + QLatin1Char('\n');
    return v;
}

// Hex SHA-256 of a header (fingerprint, tool versions, id, extra) followed by every line; hex so
// it can be the stamp's first line and compared byte for byte with what readStampOutputs returns.
QByteArray hashOf(const QString &id, int tools, const QStringList &lines, const QString &extra = {}) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Any change to the generator's code remakes everything.
    h.addData(QStringLiteral("lirabel-content %1\n%2%3\n%4\n")
                  .arg(QStringLiteral(LIRABEL_CONTENT_FINGERPRINT), toolVersions(tools), id, extra)
                  .toUtf8());
    // Each line ends with a newline before the next is added, so {"ab"} and {"a","b"} hash
    // differently.
    for (const QString &l : lines) {
        h.addData(l.toUtf8());
        h.addData("\n");
    }
    return h.result().toHex();
}

// Must name exactly what buildTopic writes: commit refuses a unit with a listed file missing, and
// upToDate compares this list with the stamp's. A topic with 3 words and 2 sentences gives 4
// (data, two menu pictures, title) + 3×9 + 2×4 = 39 paths.
QStringList topicOutputs(const Topic &t) {
    using namespace names;
    const QString c = t.code;
    const QString S = QStringLiteral("Sounds/");
    QStringList o;
    o << QStringLiteral("Data/") + topicData(c) << withSharp(menuPicture(c)) << S + titleSound(t.index);
    for (int i = 0; i < t.words.size(); ++i) {
        o << withSharp(wordPicture(c, i)) << withSharp(memoryPicture(c, i)) << S + wordSound(c, i);
        for (int form = 1; form <= 4; ++form)
            o << S + formSound(c, form, i);
    }
    for (int s = 0; s < t.sentences.size(); ++s)
        o << withSharp(sentencePicture(c, s)) << S + statementSound(c, s) << S + questionSound(c, s);
    return o;
}

// Callers ignore the result; a folder that cannot be made shows up as the following write failing.
bool ensureParent(const QString &path) {
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

// True only when the whole byte array was written; on failure the message names the path.
bool saveBytes(const QByteArray &bytes, const QString &path, QString *error) {
    ensureParent(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot be written").arg(path);
    return false;
}

bool saveSound(const Samples &samples, const QString &path, QString *error) {
    ensureParent(path);
    return writeWav(path, samples, error);
}

// Many sounds of a topic say the same text (a word's own sound and its "1" form
// always, the two questions of a number or a time often). One recording serves
// them all, hard-linked, which keeps the pack a good deal smaller; copying is
// the fallback where a file system has no links.
//
// It also keeps the list of what each sound says (SaidFile), so that a test
// can hold every caption the program shows against the sound played with it.
class Speaker {
public:
    Speaker(Voice &voice, const QString &root) : voice_(voice), root_(QFileInfo(root).absoluteFilePath()) {}

    // text: what the sound says, as written; spoken: the spelling espeak-ng
    // reads, when a 'say:' line changed it.
    bool say(const QString &text, const QString &spoken, const QString &path, QString *error) {
        ensureParent(path);
        // Each sound path is stored relative to the work root; mid skips the root and its slash.
        // For example, root "/w" and "/w/Sounds/Pets/Pets0.wav" give "Sounds/Pets/Pets0.wav", a
        // tab and the text. The line is added before any linking, so linked sounds are listed too.
        said_ += QFileInfo(path).absoluteFilePath().mid(root_.size() + 1) + QLatin1Char('\t') + text;
        said_ += (spoken != text ? QLatin1Char('\t') + spoken : QString()) + QLatin1Char('\n');
        // Keyed by the spoken spelling, so two captions that espeak-ng reads alike share one
        // recording. When both the link and the copy fail, the sound is recorded afresh below.
        if (const auto it = made_.constFind(spoken); it != made_.constEnd()) {
            std::error_code ec;
            std::filesystem::create_hard_link(QFile::encodeName(*it).toStdString(),
                                              QFile::encodeName(path).toStdString(), ec);
            if (!ec || QFile::copy(*it, path))
                return true;
        }
        // The path is remembered only after it has been written, so `made_` never points at a file
        // that is not there.
        if (!writeWav(path, voice_.speak(spoken), error))
            return false;
        made_.insert(spoken, path);
        return true;
    }
    bool say(const QString &text, const QString &path, QString *error) { return say(text, text, path, error); }

    // Written at the work root; commit moves it to the unit's said/ file.
    bool saveList(QString *error) const {
        return saveBytes(said_.toUtf8(), root_ + QLatin1Char('/') + SaidFile, error);
    }

private:
    Voice &voice_;
    QString root_;
    QString said_;
    QHash<QString, QString> made_;
};

// Removes a directory already at the destination, because renaming onto a non-empty directory
// fails; a file there is replaced by the rename itself. Each call overwrites ec, so the result and
// message reflect the rename alone.
bool moveOver(const QString &from, const QString &to, QString *error) {
    std::error_code ec;
    const std::filesystem::path dest(QFile::encodeName(to).toStdString());
    std::filesystem::create_directories(dest.parent_path(), ec);
    if (std::filesystem::is_directory(dest))
        std::filesystem::remove_all(dest, ec);
    std::filesystem::rename(QFile::encodeName(from).toStdString(), dest, ec);
    if (ec && error)
        *error = QStringLiteral("%1: cannot be moved into place: %2").arg(to, QString::fromStdString(ec.message()));
    return !ec;
}

// Stamp layout: hash on the first line, then one output path per line. An unreadable stamp gives
// no outputs and leaves *hash untouched, which in upToDate stays empty and so never matches.
QStringList readStampOutputs(const QString &path, QByteArray *hash = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (hash)
        *hash = lines.value(0);
    QStringList outputs;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            outputs << QString::fromUtf8(lines[i]);
    return outputs;
}

} // namespace

// Ten or more words, or the Time2 topic, get the narrow word size.
QSize wordPictureSize(const Topic &topic) {
    const auto n = topic.words.size();
    if (n >= 10 || topic.code == QLatin1String("Time2"))
        return PictureSize::NarrowWord;
    return PictureSize::Word;
}

// CRLF lines: the word count, then one line per word with its definite and indefinite forms
// quoted; then the sentence count and the statement/question pairs. One word and no sentences
// gives "1", one pair line, then "0".
QByteArray topicFileBytes(const Topic &topic) {
    // Texts were checked for Windows-1252 and quotes when the source was read.
    auto field = [](const QString &s) {
        QByteArray b;
        toCp1252(s, b);
        return '"' + b + '"';
    };
    QByteArray out = QByteArray::number(topic.words.size()) + "\r\n";
    for (const Word &w : topic.words)
        out += field(w.definite) + ',' + field(w.indefinite) + "\r\n";
    out += QByteArray::number(topic.sentences.size()) + "\r\n";
    for (const Sentence &s : topic.sentences)
        out += field(s.statement) + ',' + field(s.question) + "\r\n";
    return out;
}

// Topic units come first, in source order, followed by the five fixed units. A topic costs 6 per
// word and 3 per sentence, so 12 words and 4 sentences give 84.
Pack::Pack(const ContentSources &sources, QString outDir) : sources_(sources), out_(std::move(outDir)) {
    for (int i = 0; i < sources.topics.size(); ++i) {
        const Topic &t = sources.topics[i];
        Unit u;
        u.id = QStringLiteral("topic-%1").arg(t.code);
        u.label = t.code;
        u.topic = i;
        u.cost = int(t.words.size() * 6 + t.sentences.size() * 3);
        // The topic index goes into the hash because the title sound's file name is built from it.
        u.hash = hashOf(u.id, DrawsEmoji | Speaks, t.lines, QString::number(t.index));
        u.outputs = topicOutputs(t);
        units_ << u;
    }
    // The units that are not topics: one source file each (none for the fixed
    // pictures), and the files they write.
    auto single = [](const QString &name, int cost, int tools, const QStringList &lines, QStringList outputs) {
        // Fields in Unit's order; topic -1 marks a unit that build picks by its id.
        return Unit{name, name, cost, hashOf(name, tools, lines), std::move(outputs), -1};
    };
    QStringList phraseFiles, tuneFiles, sceneFiles;
    for (const Phrase &p : sources.phrases)
        phraseFiles << QStringLiteral("Sounds/%1.wav").arg(p.name);
    for (const Tune &t : sources.tunes)
        tuneFiles << QStringLiteral("Sounds/%1.wav").arg(t.name);
    for (const Scene &sc : sources.scenes)
        sceneFiles << QStringLiteral("Pictures/Scene%1.bmp").arg(sc.number);
    units_ << single(QStringLiteral("phrases"), 16, Speaks, sources.phrasesFile.lines, phraseFiles)
           << single(QStringLiteral("tunes"), 20, NoTools, sources.tunesFile.lines, tuneFiles)
           << single(QStringLiteral("scenes"), 200, DrawsEmoji, sources.scenesFile.lines, sceneFiles)
           << single(QStringLiteral("pictures"), 2, NoTools, {},
                     {QStringLiteral("Pictures/start.jpg"), QStringLiteral("Pictures/pause.jpg"),
                      QStringLiteral("Pictures/blue.jpg"), QStringLiteral("Pictures/santa fe stucco.bmp")})
           << single(QStringLiteral("faces"), 6, DrawsEmoji, {}, faceOutputs());
}

// Linear search. Null for an unknown id, which removeOrphans takes to mean that the stamp's unit
// has left the sources.
const Unit *Pack::unit(const QString &id) const {
    for (const Unit &u : units_)
        if (u.id == id)
            return &u;
    return nullptr;
}

// For out "/p" and id "phrases": "/p/.lirabel-content/stamps/phrases.stamp".
QString Pack::stampPath(const QString &id) const {
    return QStringLiteral("%1/%2/stamps/%3.stamp").arg(out_, Hidden, id);
}

QString Pack::saidPath(const QString &id) const {
    return saidListPath(out_, id);
}

QString saidListPath(const QString &packDir, const QString &unitId) {
    return QStringLiteral("%1/said/%2.txt").arg(packDir, unitId);
}

QHash<QString, SaidText> readSaidLists(const QString &packDir) {
    QHash<QString, SaidText> said;
    // In said/ beside Data/, Pictures/ and Sounds/; a pack made by an older
    // generator kept them in its hidden folder.
    QDir dir(packDir + QStringLiteral("/said"));
    // The hidden folder is read only when said/ does not exist at all.
    if (!dir.exists())
        dir.setPath(QStringLiteral("%1/%2/said").arg(packDir, Hidden));
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            // A line without a second tab takes its text as its spoken form. A path listed in two
            // files keeps the entry inserted last.
            said.insert(parts[0], {parts.value(1), parts.value(2, parts.value(1))});
        }
    }
    return said;
}

bool Pack::upToDate(const Unit &unit) const {
    QByteArray hash;
    const QStringList outputs = readStampOutputs(stampPath(unit.id), &hash);
    // Same hash, and the same outputs in the same order, and every one of them present in the
    // pack.
    if (hash != unit.hash || outputs != unit.outputs)
        return false;
    return std::all_of(outputs.begin(), outputs.end(),
                       [&](const QString &o) { return QFileInfo::exists(out_ + QLatin1Char('/') + o); });
}

void Pack::forget(const Unit &unit) const {
    QFile::remove(stampPath(unit.id));
}

QStringList Pack::removeOrphans() const {
    QStringList removed;
    const QDir stamps(QStringLiteral("%1/%2/stamps").arg(out_, Hidden));
    for (const QString &name : stamps.entryList({QStringLiteral("*.stamp")}, QDir::Files)) {
        // Drops the six characters of ".stamp" to get the unit id.
        const QString id = name.chopped(6);
        if (unit(id))
            continue;
        for (const QString &o : readStampOutputs(stamps.filePath(name))) {
            const QString path = out_ + QLatin1Char('/') + o;
            QFile::remove(path);
            // rmdir removes only empty folders, so folders shared with other units stay.
            QDir().rmdir(QFileInfo(path).absolutePath()); // only when emptied
        }
        QFile::remove(stamps.filePath(name));
        QFile::remove(saidPath(id));
        removed << id;
    }
    // Where an older generator kept the said lists: said/ holds them now.
    QDir(QStringLiteral("%1/%2/said").arg(out_, Hidden)).removeRecursively();
    return removed;
}

// Data, pictures, sounds, then the said list; it stops at the first failure, leaving the work
// folder partly written for build to discard.
bool Pack::buildTopic(const Topic &t, const QString &work, EmojiFont &font, Voice &voice, QString *error) const {
    using namespace names;
    const QString c = t.code;
    auto snd = [&](const QString &name) { return work + QStringLiteral("/Sounds/") + name; };

    if (!saveBytes(topicFileBytes(t), work + QStringLiteral("/Data/") + topicData(c), error))
        return false;

    if (!saveTopicPictures(t, work + QStringLiteral("/Pictures/"), font, error))
        return false;
    Speaker say(voice, work);
    if (!say.say(t.title, t.spokenTitle(), snd(titleSound(t.index)), error))
        return false;
    for (int i = 0; i < t.words.size(); ++i) {
        const Word &w = t.words[i];
        // The word sound and form 1 say the same text, so the second is a hard link to the first.
        if (!say.say(w.indefinite, w.spokenIndefinite(), snd(wordSound(c, i)), error) ||
            !say.say(w.indefinite, w.spokenIndefinite(), snd(formSound(c, 1, i)), error) ||
            !say.say(w.definite, w.spokenDefinite(), snd(formSound(c, 2, i)), error) ||
            !say.say(w.questionIndefinite(), w.spokenQuestionIndefinite(), snd(formSound(c, 3, i)), error) ||
            !say.say(w.questionDefinite(), w.spokenQuestionDefinite(), snd(formSound(c, 4, i)), error))
            return false;
    }
    for (int s = 0; s < t.sentences.size(); ++s) {
        const Sentence &st = t.sentences[s];
        if (!say.say(st.statement, st.spokenStatement(), snd(statementSound(c, s)), error) ||
            !say.say(st.question, st.spokenQuestion(), snd(questionSound(c, s)), error))
            return false;
    }
    return say.saveList(error);
}

bool Pack::build(const Unit &unit, EmojiFont &font, Voice &voice, QString *error) const {
    // The stamp goes first and the work folder is emptied, so neither a half-finished build nor
    // files left by an earlier attempt can pass as made.
    forget(unit);
    const QString work = QStringLiteral("%1/%2/work/%3").arg(out_, Hidden, unit.id);
    QDir(work).removeRecursively();
    QDir().mkpath(work);

    bool ok = true;
    if (unit.topic >= 0) {
        ok = buildTopic(sources_.topics[unit.topic], work, font, voice, error);
    } else if (unit.id == QLatin1String("phrases")) {
        Speaker say(voice, work);
        for (const Phrase &p : sources_.phrases)
            ok = ok && say.say(p.text, QStringLiteral("%1/Sounds/%2.wav").arg(work, p.name), error);
        ok = ok && say.saveList(error);
    } else if (unit.id == QLatin1String("tunes")) {
        for (const Tune &t : sources_.tunes)
            ok = ok && saveSound(playTune(t), QStringLiteral("%1/Sounds/%2.wav").arg(work, t.name), error);
    } else if (unit.id == QLatin1String("scenes")) {
        for (const Scene &s : sources_.scenes)
            ok = ok && saveBytes(sceneBitmap(s, font),
                                 QStringLiteral("%1/Pictures/Scene%2.bmp").arg(work).arg(s.number), error);
    } else if (unit.id == QLatin1String("faces")) {
        ok = saveFaces(work + QStringLiteral("/Pictures/"), font, error);
    } else {
        // Reached by the "pictures" unit, the only id not matched above.
        const QString p = work + QStringLiteral("/Pictures/");
        ok = saveImage(drawStartButton(), p + QStringLiteral("start.jpg"), error) &&
             saveImage(drawPauseButton(), p + QStringLiteral("pause.jpg"), error) &&
             saveImage(drawFoundTile(), p + QStringLiteral("blue.jpg"), error) &&
             saveImage(drawStucco(), p + QStringLiteral("santa fe stucco.bmp"), error);
    }
    ok = ok && commit(unit, work, error);
    // The work folder is removed whether or not the unit succeeded.
    QDir(work).removeRecursively();
    return ok;
}

bool Pack::commit(const Unit &unit, const QString &work, QString *error) const {
    for (const QString &o : unit.outputs) {
        // Every output is checked before anything moves, so a unit that was not fully made leaves
        // the pack untouched.
        if (!QFileInfo::exists(work + QLatin1Char('/') + o)) {
            if (error)
                *error = QStringLiteral("%1: was not made").arg(o);
            return false;
        }
    }
    // Read before the stamp is rewritten, so outputs the unit has dropped can be deleted below.
    const QStringList before = readStampOutputs(stampPath(unit.id));
    QStringList moved;
    if (unit.topic >= 0) {
        // A topic owns its two folders whole: swapping them in leaves no picture
        // or sound of a word the topic no longer has.
        const QString code = sources_.topics[unit.topic].code;
        // Only these two folders are swapped whole. The data file, the menu picture under
        // Pictures/Menu/ and the title sound under Sounds/Menu/ lie outside them and are moved one
        // by one.
        for (const QString &dir : {QStringLiteral("Pictures/%1").arg(code), QStringLiteral("Sounds/%1").arg(code)}) {
            if (!moveOver(work + QLatin1Char('/') + dir, out_ + QLatin1Char('/') + dir, error))
                return false;
            // The trailing slash keeps "Pictures/Pets/" from claiming "Pictures/Pets2/…".
            moved << dir + QLatin1Char('/');
        }
    }
    for (const QString &o : unit.outputs) {
        if (std::any_of(moved.begin(), moved.end(), [&](const QString &d) { return o.startsWith(d); }))
            continue;
        if (!moveOver(work + QLatin1Char('/') + o, out_ + QLatin1Char('/') + o, error))
            return false;
    }
    for (const QString &old : before)
        if (!unit.outputs.contains(old))
            QFile::remove(out_ + QLatin1Char('/') + old);
    // Removed first, so a unit whose build wrote no said list keeps none from before.
    QFile::remove(saidPath(unit.id));
    if (QFileInfo::exists(work + QLatin1Char('/') + SaidFile) &&
        !moveOver(work + QLatin1Char('/') + SaidFile, saidPath(unit.id), error))
        return false;

    // The stamp is written last through QSaveFile, so it appears whole only on commit. Any earlier
    // failure leaves no stamp, and the unit is redone next time.
    QDir().mkpath(QFileInfo(stampPath(unit.id)).absolutePath());
    QSaveFile stamp(stampPath(unit.id));
    if (!stamp.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be written").arg(stampPath(unit.id));
        return false;
    }
    stamp.write(unit.hash + '\n');
    for (const QString &o : unit.outputs)
        stamp.write(o.toUtf8() + '\n');
    return stamp.commit();
}

} // namespace lirabel::content
