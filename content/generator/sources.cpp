#include "sources.h"

#include "cp1252.h"
#include "emoji.h"
#include "topics/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace lirabel::content {

QString SourceError::text() const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(file, message);
}

// All four captions come from wordQuestionCaption: the two written ones from the written texts,
// the two spoken ones from spokenIndefinite() and spokenDefinite().
QString Word::questionIndefinite() const {
    return wordQuestionCaption(indefinite);
}

QString Word::questionDefinite() const {
    return wordQuestionCaption(definite);
}

QString Word::spokenQuestionIndefinite() const {
    return wordQuestionCaption(spokenIndefinite());
}

QString Word::spokenQuestionDefinite() const {
    return wordQuestionCaption(spokenDefinite());
}

// Note lengths are in whole notes and tempo in quarter notes a minute: 8 whole notes at 120 last 8
// × 4 × 60 / 120 = 16 seconds. parseTunes keeps the tempo within 30 to 300, so the division never
// meets 0.
double Tune::seconds() const {
    double whole = 0;
    for (const Note &n : notes)
        whole += n.length;
    return whole * 4 * 60 / tempo;
}

// Ten names, gen101 to gen110 with the number zero-padded to two digits, then six fixed names: 16
// in all, each of which phrases.txt must give once.
QStringList phraseNames() {
    QStringList names;
    for (int d = 1; d <= 10; ++d)
        names << QStringLiteral("gen1%1").arg(d, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("gen001") << QStringLiteral("gen002") << QStringLiteral("gen001a")
          << QStringLiteral("gen002a") << QStringLiteral("FG001") << QStringLiteral("FG003");
    return names;
}

// parseTunes holds the names starting with Music to 10 to 20 seconds and the others to at most 5.
QStringList tuneNames() {
    return {QStringLiteral("Music1"), QStringLiteral("Music2"),  QStringLiteral("Music3"),
            QStringLiteral("Music4"), QStringLiteral("success"), QStringLiteral("dingdong"),
            QStringLiteral("uhu"),    QStringLiteral("complete")};
}

namespace {

struct Line {
    // 1-based number in the file, counted before blank and comment lines are dropped, so that
    // errors point at the real line.
    int number;
    QString text;
};

// Significant lines: comments and blank lines carry no meaning, so editing them
// must not make the generator rebuild anything.
QList<Line> significantLines(const QByteArray &utf8) {
    QList<Line> out;
    const QString all = QString::fromUtf8(utf8);
    const QStringList raw = all.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString t = raw[i];
        // Dropping a trailing carriage return makes files with Windows line ends read alike.
        if (t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        t = t.trimmed();
        // A comment is a line whose first non-blank character is '#'; a '#' later in a line stays
        // part of the text.
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        out.append({i + 1, t});
    }
    return out;
}

QStringList fields(const QString &text) {
    // Empty fields are kept, so 'a || b' gives three fields with an empty middle one, and field
    // counts match what was written.
    QStringList f = text.split(QLatin1Char('|'));
    for (QString &s : f)
        s = s.trimmed();
    return f;
}

class Reporter {
public:
    // Holds a reference to the shared list, which must outlive it.
    Reporter(QString file, QList<SourceError> &errors) : file_(std::move(file)), errors_(errors) {}
    void operator()(int line, const QString &message) { errors_.append({file_, line, message}); }
    // The size of the whole shared list, other files' errors included; callers compare it with the
    // count they took at their start.
    qsizetype count() const { return errors_.size(); }

private:
    QString file_;
    QList<SourceError> &errors_;
};

// A text that ends up in a quoted field of a Windows-1252 topic file.
bool checkTopicText(const QString &what, const QString &text, int line, Reporter &report) {
    // Checks in this order and reports only the first problem: empty, a double quote, then a
    // character with no Windows-1252 byte.
    if (text.isEmpty()) {
        report(line, QStringLiteral("empty %1").arg(what));
        return false;
    }
    if (text.contains(QLatin1Char('"'))) {
        report(line, QStringLiteral("%1 '%2' holds a double quote, which the topic file cannot carry").arg(what, text));
        return false;
    }
    QByteArray bytes;
    QChar bad;
    if (!toCp1252(text, bytes, &bad)) {
        // The code point is shown in hex, zero-padded to at least four digits.
        report(line, QStringLiteral("%1 '%2': the character '%3' (U+%4) has no place in Windows-1252")
                         .arg(what, text, QString(bad))
                         .arg(bad.unicode(), 4, 16, QLatin1Char('0')));
        return false;
    }
    return true;
}

bool splitKey(const QString &text, QString &key, QString &rest) {
    // The key must be lower-case letters directly before the colon, so 'Title:' or 'word :' are
    // refused as not 'key: value'.
    static const QRegularExpression re(QStringLiteral("^([a-z]+):\\s*(.*)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    key = m.captured(1);
    rest = m.captured(2);
    return true;
}

} // namespace

namespace {

// One topic file, read line by line; each kind of line has its own reader.
class TopicParser {
public:
    // before_ records the list's size at this point, so finish() weighs only this topic's errors.
    TopicParser(const QString &file, const EmojiFont &font, QList<SourceError> &errors)
        : font_(font), report_(file, errors), before_(errors.size()) {
        topic_.file = file;
        // The topic code is the file name without its last suffix.
        topic_.code = QFileInfo(file).completeBaseName();
        topic_.index = topicIndexOfCode(topic_.code.toUtf8().constData());
        // An unknown code is reported against the whole file; the catalogue check on the title and
        // the Puzzle question check need the index and are then skipped.
        if (topic_.index < 0)
            report_(0, QStringLiteral("'%1' is not a topic code of the catalogue").arg(topic_.code));
    }

    Topic read(const QByteArray &utf8) {
        for (const Line &l : significantLines(utf8)) {
            // Every significant line is kept in the topic, refused ones included.
            topic_.lines << l.text;
            QString key, rest;
            if (!splitKey(l.text, key, rest)) {
                report_(l.number, QStringLiteral("expected 'key: value' (title, menu, word, sentence or say)"));
                last_ = Last::None;
                continue;
            }
            // 'say:' is handled before last_ is reset, so it attaches to the item of the line
            // before; any other line ends that item's chance of a 'say:'.
            if (key == QLatin1String("say")) {
                say(l.number, rest);
                continue;
            }
            lastHasSay_ = false;
            last_ = Last::None;
            if (key == QLatin1String("title"))
                title(l.number, rest);
            else if (key == QLatin1String("menu"))
                menu(l.number, rest);
            else if (key == QLatin1String("word"))
                word(l.number, rest);
            else if (key == QLatin1String("sentence"))
                sentence(l.number, rest);
            else
                report_(l.number, QStringLiteral("unknown line '%1:' (title, menu, word, sentence or say)").arg(key));
        }
        finish();
        return topic_;
    }

private:
    enum class Last { None, Title, Word, Sentence };

    void title(int line, const QString &rest) {
        // A repeated title is reported and ignored, and the first one stands.
        if (titleLine_) {
            report_(line, QStringLiteral("a second 'title:' (the first is on line %1)").arg(titleLine_));
            return;
        }
        titleLine_ = line;
        topic_.title = rest.trimmed();
        last_ = Last::Title;
        if (topic_.index >= 0 && topic_.title != QString::fromUtf8(Topics[topic_.index].caption))
            report_(line, QStringLiteral("title '%1' differs from the catalogue's caption '%2'")
                              .arg(topic_.title, QString::fromUtf8(Topics[topic_.index].caption)));
    }

    void menu(int line, const QString &rest) {
        if (menuLine_) {
            report_(line, QStringLiteral("a second 'menu:' (the first is on line %1)").arg(menuLine_));
            return;
        }
        // The line is recorded even when the recipe fails, so finish() does not also report the
        // menu as missing.
        menuLine_ = line;
        QString fault;
        if (auto r = parseRecipe(rest, font_, fault))
            topic_.menu = *r;
        else
            report_(line, fault);
    }

    void word(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (f.size() != 3) {
            // The questions are not written: the program captions them
            // "Trouve " + the word, and the voice says that caption.
            report_(line, QStringLiteral("a word needs 'definite | indefinite | picture' and no more"));
            return;
        }
        Word w;
        w.line = line;
        w.definite = f[0];
        w.indefinite = f[1];
        bool ok = checkTopicText(QStringLiteral("definite text"), w.definite, line, report_);
        // The check comes before && ok, so both texts are checked and both faults reported even
        // when the first text fails.
        ok = checkTopicText(QStringLiteral("indefinite text"), w.indefinite, line, report_) && ok;
        QString fault;
        if (auto r = parseRecipe(f[2], font_, fault)) {
            w.picture = *r;
        } else {
            report_(line, fault);
            ok = false;
        }
        // Memory lays out pairs of different words.
        for (const Word &other : topic_.words)
            if (ok && other.indefinite == w.indefinite)
                report_(line, QStringLiteral("'%1' is already the word of line %2").arg(w.indefinite).arg(other.line));
        // A faulty word is still kept, so a following 'say:' attaches to it and not to the word
        // before it.
        topic_.words.append(w);
        last_ = Last::Word;
    }

    void sentence(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (f.size() != 3) {
            report_(line, QStringLiteral("a sentence needs 'statement | question | picture'"));
            return;
        }
        Sentence s;
        s.line = line;
        s.statement = f[0];
        s.question = f[1];
        // The results are not used: a faulty sentence is still kept, its faults already reported.
        checkTopicText(QStringLiteral("statement"), s.statement, line, report_);
        checkTopicText(QStringLiteral("question"), s.question, line, report_);
        QString fault;
        if (auto r = parseRecipe(f[2], font_, fault))
            s.picture = *r;
        else
            report_(line, fault);
        topic_.sentences.append(s);
        last_ = Last::Sentence;
    }

    void say(int line, const QString &rest) {
        const QStringList f = fields(rest);
        if (last_ == Last::None) {
            report_(line, QStringLiteral("'say:' must come right after the title, a word or a sentence"));
        } else if (lastHasSay_) {
            report_(line, QStringLiteral("a second 'say:' for the same item"));
        } else if (f.size() > (last_ == Last::Title ? 1 : 2) || f.first().isEmpty()) {
            report_(line, last_ == Last::Title ? QStringLiteral("'say:' after the title takes one text")
                                               : QStringLiteral("'say:' takes one or two texts"));
        } else if (last_ == Last::Title) {
            topic_.sayTitle = f[0];
        } else if (last_ == Last::Word) {
            topic_.words.last().sayIndefinite = f[0];
            // value(1) is empty when only one text is given.
            topic_.words.last().sayDefinite = f.value(1);
        } else {
            topic_.sentences.last().sayStatement = f[0];
            topic_.sentences.last().sayQuestion = f.value(1);
        }
        // Set even after a refused 'say:', so a further 'say:' for the same item is reported as a
        // second one.
        lastHasSay_ = true;
    }

    void finish() {
        if (!titleLine_)
            report_(0, QStringLiteral("missing 'title:' line"));
        if (!menuLine_)
            report_(0, QStringLiteral("missing 'menu:' line"));
        // A word line already refused would be counted short: one fault, one line.
        if (report_.count() > before_)
            return;
        const auto words = topic_.words.size();
        if (words != 7 && words != 8 && words != 9 && words != 10 && words != 12)
            report_(words ? topic_.words.last().line : 0,
                    QStringLiteral("%1 words: the program lays out 7, 8, 9, 10 or 12").arg(words));
        const auto sentences = topic_.sentences.size();
        // An empty sentence list is allowed; otherwise there must be 4 to 9 sentences.
        if (sentences != 0 && (sentences < 4 || sentences > 9))
            report_(topic_.sentences.last().line,
                    QStringLiteral("%1 sentences: a topic has none or 4 to 9").arg(sentences));
        // Where the Puzzle plays the Quiz's question under the definite text's
        // caption, only a word written alike in both forms is heard as shown.
        if (topic_.index >= 0 && puzzleQuestionDigit(topic_.code) == 3) {
            // Both the written and the spoken forms must match.
            for (const Word &w : topic_.words)
                if (w.definite != w.indefinite || w.spokenDefinite() != w.spokenIndefinite())
                    report_(w.line, QStringLiteral("'%1' and '%2' differ, but this topic's Puzzle asks the Quiz's "
                                                   "question under the definite caption: write both alike")
                                        .arg(w.definite, w.indefinite));
        }
    }

    const EmojiFont &font_;
    Reporter report_;
    const qsizetype before_;
    Topic topic_;
    int titleLine_ = 0, menuLine_ = 0;
    Last last_ = Last::None;
    bool lastHasSay_ = false;
};

} // namespace

Topic parseTopic(const QString &file, const QByteArray &utf8, const EmojiFont &font, QList<SourceError> &errors) {
    // A fresh parser per file, so no state passes from one topic to the next.
    return TopicParser(file, font, errors).read(utf8);
}

QList<Phrase> parsePhrases(const QString &file, const QByteArray &utf8, QList<SourceError> &errors) {
    Reporter report(file, errors);
    const qsizetype before = report.count();
    const QStringList names = phraseNames();
    QList<Phrase> phrases;
    for (const Line &l : significantLines(utf8)) {
        const QStringList f = fields(l.text);
        // Needs exactly two fields with a non-empty text; the name is checked against
        // phraseNames().
        if (f.size() != 2 || f[1].isEmpty()) {
            report(l.number, QStringLiteral("expected 'name | French text'"));
            continue;
        }
        if (!names.contains(f[0])) {
            report(l.number, QStringLiteral("unknown phrase '%1' (%2)").arg(f[0], names.join(QStringLiteral(", "))));
            continue;
        }
        bool dup = false;
        for (const Phrase &p : phrases)
            if (p.name == f[0]) {
                report(l.number, QStringLiteral("'%1' is already said on line %2").arg(f[0]).arg(p.line));
                dup = true;
            }
        // The first line for a phrase is kept, and later ones are reported.
        if (!dup)
            phrases.append({l.number, f[0], f[1]});
    }
    // Once this file has any error the loop stops, and a missing name reported here counts as one
    // too, so at most one missing phrase is named.
    for (const QString &n : names) {
        if (report.count() > before)
            break; // a refused line is the fault, not the name it left out
        const bool found = std::any_of(phrases.begin(), phrases.end(), [&](const Phrase &p) { return p.name == n; });
        if (!found)
            report(0, QStringLiteral("missing phrase '%1'").arg(n));
    }
    return phrases;
}

namespace {

// Expects a pitch already matched by parseTunes' pattern: a letter A to G, an optional '#' or 'b',
// then the octave. C4 gives 12 × 5 + 0 = 60, A4 gives 69 and Bb3 gives 12 × 4 + 10 = 58.
int midiOf(const QString &pitch) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A..G from C
    const int letter = pitch[0].unicode() - 'A';
    int semis = steps[letter];
    int pos = 1;
    if (pitch[pos] == QLatin1Char('#'))
        ++semis, ++pos;
    else if (pitch[pos] == QLatin1Char('b'))
        --semis, ++pos;
    const int octave = pitch.mid(pos).toInt();
    // A sharp or flat moves the pitch one semitone even across the octave's edge, so Cb4 gives 59.
    return 12 * (octave + 1) + semis;
}

} // namespace

QList<Tune> parseTunes(const QString &file, const QByteArray &utf8, QList<SourceError> &errors) {
    Reporter report(file, errors);
    const qsizetype before = report.count();
    const QStringList names = tuneNames();
    // A token is a pitch or R for a rest, an optional numerator, a denominator and an optional
    // dot, as in C4/4, F#5/8, Bb3/4., C4/3/4.
    static const QRegularExpression noteRe(QStringLiteral("^(R|[A-G][#b]?[0-8])/(?:(\\d+)/)?(\\d+)(\\.?)$"));
    QList<Tune> tunes;
    for (const Line &l : significantLines(utf8)) {
        const QStringList f = fields(l.text);
        if (f.size() != 3) {
            report(l.number, QStringLiteral("expected 'name | tempo | notes'"));
            continue;
        }
        Tune t;
        t.line = l.number;
        t.name = f[0];
        if (!names.contains(t.name)) {
            report(l.number, QStringLiteral("unknown tune '%1' (%2)").arg(t.name, names.join(QStringLiteral(", "))));
            continue;
        }
        bool ok = false;
        t.tempo = f[1].toDouble(&ok);
        if (!ok || t.tempo < 30 || t.tempo > 300) {
            report(l.number,
                   QStringLiteral("tempo '%1' is not a number of quarter notes a minute from 30 to 300").arg(f[1]));
            continue;
        }
        bool notesOk = true;
        for (const QString &token : f[2].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto m = noteRe.match(token);
            // A missing numerator means 1; the captures are read before the match is tested, and
            // the condition below tests the match first.
            const int num = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            const int den = m.captured(3).toInt();
            if (!m.hasMatch() || num < 1 || den < 1 || den > 64) {
                report(l.number, QStringLiteral("note '%1' is not like C4/4, F#5/8, Bb3/4., C4/3/4 or R/2").arg(token));
                notesOk = false;
                break;
            }
            Note n;
            // A rest is stored as midi -1.
            n.midi = m.captured(1) == QLatin1String("R") ? -1 : midiOf(m.captured(1));
            // The length is in whole notes: Bb3/4. gives 1/4 × 1.5 = 0.375 and C4/3/4 gives 0.75.
            n.length = double(num) / den * (m.captured(4).isEmpty() ? 1.0 : 1.5);
            t.notes.append(n);
        }
        if (!notesOk)
            continue;
        if (t.notes.isEmpty()) {
            report(l.number, QStringLiteral("'%1' has no notes").arg(t.name));
            continue;
        }
        // Durations are checked only for a tune whose notes all parsed.
        const double secs = t.seconds();
        if (t.name.startsWith(QLatin1String("Music")) && (secs < 10 || secs > 20)) {
            report(l.number, QStringLiteral("%1 lasts %2 s; a tune lasts 10 to 20 s").arg(t.name).arg(secs, 0, 'f', 1));
            continue;
        }
        if (!t.name.startsWith(QLatin1String("Music")) && secs > 5) {
            report(l.number,
                   QStringLiteral("%1 lasts %2 s; a jingle lasts at most 5 s").arg(t.name).arg(secs, 0, 'f', 1));
            continue;
        }
        // The first line for a name is kept, and a later duplicate is reported.
        bool dup = false;
        for (const Tune &o : tunes)
            if (o.name == t.name) {
                report(l.number, QStringLiteral("'%1' is already on line %2").arg(t.name).arg(o.line));
                dup = true;
            }
        if (!dup)
            tunes.append(t);
    }
    for (const QString &n : names) {
        if (report.count() > before)
            break;
        if (std::none_of(tunes.begin(), tunes.end(), [&](const Tune &t) { return t.name == n; }))
            report(0, QStringLiteral("missing tune '%1'").arg(n));
    }
    return tunes;
}

QList<Scene> parseScenes(const QString &file, const QByteArray &utf8, const EmojiFont &font,
                         QList<SourceError> &errors) {
    Reporter report(file, errors);
    const qsizetype before = report.count();
    // Only Scene1 to Scene6 match, and the digit becomes the scene's number.
    static const QRegularExpression nameRe(QStringLiteral("^Scene([1-6])$"));
    static const QRegularExpression colourRe(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // A placement is emoji@x,y,size with non-negative integers; the emoji is any run of non-space
    // characters, checked against the font below.
    static const QRegularExpression placeRe(QStringLiteral("^(\\S+)@(\\d+),(\\d+),(\\d+)$"));
    QList<Scene> scenes;
    for (const Line &l : significantLines(utf8)) {
        const QStringList f = fields(l.text);
        if (f.size() != 4) {
            report(l.number, QStringLiteral("expected 'SceneN | #top | #bottom | emoji placements'"));
            continue;
        }
        const auto name = nameRe.match(f[0]);
        if (!name.hasMatch()) {
            report(l.number, QStringLiteral("'%1' is not Scene1 to Scene6").arg(f[0]));
            continue;
        }
        if (!colourRe.match(f[1]).hasMatch() || !colourRe.match(f[2]).hasMatch()) {
            report(l.number, QStringLiteral("the background colours must be #RRGGBB"));
            continue;
        }
        Scene s;
        s.line = l.number;
        s.number = name.captured(1).toInt();
        s.top = QColor(f[1]);
        s.bottom = QColor(f[2]);
        bool ok = true;
        // The first bad placement refuses the whole scene line.
        for (const QString &token : f[3].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto m = placeRe.match(token);
            if (!m.hasMatch()) {
                report(l.number, QStringLiteral("placement '%1' is not like 🐱@120,300,150").arg(token));
                ok = false;
                break;
            }
            Placement p{m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
            if (!font.knows(p.emoji)) {
                report(l.number,
                       QStringLiteral("unknown emoji '%1' (not a single emoji of Noto Color Emoji)").arg(p.emoji));
                ok = false;
                break;
            }
            // x and y may equal the width and height, and size runs from 8 up to the picture's
            // height.
            if (p.x > SceneWidth || p.y > SceneHeight || p.size < 8 || p.size > SceneHeight) {
                report(l.number,
                       QStringLiteral("placement '%1' lies outside the %2 x %3 picture or its size is not 8 to %3")
                           .arg(token)
                           .arg(SceneWidth)
                           .arg(SceneHeight));
                ok = false;
                break;
            }
            s.placements.append(p);
        }
        if (!ok)
            continue;
        // A second line for the same scene number is refused, and the first stands.
        if (std::any_of(scenes.begin(), scenes.end(), [&](const Scene &o) { return o.number == s.number; })) {
            report(l.number, QStringLiteral("Scene%1 is defined twice").arg(s.number));
            continue;
        }
        scenes.append(s);
    }
    // Runs only while this file has no error, so it stops after the first missing scene it
    // reports.
    for (int n = 1; n <= SceneCount && report.count() == before; ++n)
        if (std::none_of(scenes.begin(), scenes.end(), [&](const Scene &s) { return s.number == n; }))
            report(0, QStringLiteral("missing Scene%1").arg(n));
    return scenes;
}

ContentSources loadSources(const QString &dir, const EmojiFont &font, QList<SourceError> &errors) {
    ContentSources src;
    // A missing font is reported against the folder, but reading goes on.
    if (!font.available())
        errors.append(
            {dir, 0,
             QStringLiteral("the font Noto Color Emoji is not installed (Debian package fonts-noto-color-emoji)")});

    auto read = [&](const QString &path, QByteArray &bytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            errors.append({path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString())});
            return false;
        }
        bytes = f.readAll();
        return true;
    };
    auto keep = [](const QString &path, const QByteArray &bytes) {
        // Keeps only the significant lines, with their numbers dropped.
        SourceFile sf{path, {}};
        for (const Line &l : significantLines(bytes))
            sf.lines << l.text;
        return sf;
    };

    const QDir topics(dir + QStringLiteral("/topics"));
    // Takes only regular files ending in .topic, sorted by name so that topics come in a stable
    // order.
    const QStringList files = topics.entryList({QStringLiteral("*.topic")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QByteArray bytes;
        if (read(topics.filePath(name), bytes))
            src.topics.append(parseTopic(topics.filePath(name), bytes, font, errors));
    }
    // One buffer serves the three single files, and each successful read replaces its content.
    QByteArray bytes;
    const QString phrases = dir + QStringLiteral("/phrases.txt");
    if (read(phrases, bytes)) {
        src.phrases = parsePhrases(phrases, bytes, errors);
        src.phrasesFile = keep(phrases, bytes);
    }
    const QString tunes = dir + QStringLiteral("/tunes.txt");
    if (read(tunes, bytes)) {
        src.tunes = parseTunes(tunes, bytes, errors);
        src.tunesFile = keep(tunes, bytes);
    }
    const QString scenes = dir + QStringLiteral("/scenes.txt");
    if (read(scenes, bytes)) {
        src.scenes = parseScenes(scenes, bytes, font, errors);
        src.scenesFile = keep(scenes, bytes);
    }
    return src;
}

} // namespace lirabel::content
