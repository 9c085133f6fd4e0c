// The content folder's three lists: phrases.txt, tunes.txt and scenes.txt.

#include "sources.h"

#include "emoji.h"
#include "sourcetext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lirabel::content {

using namespace sourcetext;

// Lists every phrase name the file must give exactly once: gen101 to gen110 (the number padded to
// two digits), the six fixed names, act01 to act07, and who01.
QStringList phraseNames() {
    QStringList names;
    for (int d = 1; d <= 10; ++d)
        names << QStringLiteral("gen1%1").arg(d, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("gen001") << QStringLiteral("gen002") << QStringLiteral("gen001a")
          << QStringLiteral("gen002a") << QStringLiteral("FG001") << QStringLiteral("FG003");
    // The activities' names, as the picture menu says them.
    for (int a = 1; a <= 7; ++a)
        names << QStringLiteral("act%1").arg(a, 2, 10, QLatin1Char('0'));
    // "Who is playing?" asks it aloud.
    names << QStringLiteral("who01");
    return names;
}

QStringList tuneNames() {
    return {QStringLiteral("Music1"), QStringLiteral("Music2"),  QStringLiteral("Music3"),
            QStringLiteral("Music4"), QStringLiteral("success"), QStringLiteral("dingdong"),
            QStringLiteral("uhu"),    QStringLiteral("complete")};
}

QList<Phrase> parsePhrases(const QString &file, const QByteArray &utf8, QList<SourceError> &errors) {
    Reporter report(file, errors);
    // Counts only the faults this file adds, since errors may already hold the faults of other
    // files.
    const qsizetype before = report.count();
    const QStringList names = phraseNames();
    QList<Phrase> phrases;
    for (const Line &l : significantLines(utf8)) {
        const QStringList f = fields(l.text);
        // A line needs exactly two fields and some French text; a name alone or a third field is
        // refused.
        if (f.size() != 2 || f[1].isEmpty()) {
            report(l.number, QStringLiteral("expected 'name | French text'"));
            continue;
        }
        if (!names.contains(f[0])) {
            report(l.number, QStringLiteral("unknown phrase '%1' (%2)").arg(f[0], names.join(QStringLiteral(", "))));
            continue;
        }
        // A repeated name is reported against the line that first gave it, and that first line is
        // the one kept.
        bool dup = false;
        for (const Phrase &p : phrases)
            if (p.name == f[0]) {
                report(l.number, QStringLiteral("'%1' is already said on line %2").arg(f[0]).arg(p.line));
                dup = true;
            }
        if (!dup)
            phrases.append({l.number, f[0], f[1]});
    }
    // Once one missing name is reported the count has grown, so the next pass breaks. A file
    // therefore gets at most one 'missing phrase' line, and none when any of its lines was
    // refused.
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

// Turns a pitch such as C4 into a MIDI note number, with middle C as 60. The regex in parseTunes
// has already ensured a letter A to G and an octave digit, so the indexing stays in range.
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
    // For example, C4 gives steps[2] = 0, so 12*(4+1)+0 = 60. F#5 gives 5+1 = 6, so 12*6+6 = 78.
    // Bb3 gives 11-1 = 10, so 12*4+10 = 58.
    return 12 * (octave + 1) + semis;
}

} // namespace

QList<Tune> parseTunes(const QString &file, const QByteArray &utf8, QList<SourceError> &errors) {
    Reporter report(file, errors);
    const qsizetype before = report.count();
    const QStringList names = tuneNames();
    // A token is a rest R, or a pitch with an optional sharp or flat and an octave 0 to 8. Either
    // is followed by an optional numerator, a denominator and an optional dot.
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
        // Tempo counts quarter notes a minute and must lie from 30 to 300; text that is not a
        // number fails through ok.
        if (!ok || t.tempo < 30 || t.tempo > 300) {
            report(l.number,
                   QStringLiteral("tempo '%1' is not a number of quarter notes a minute from 30 to 300").arg(f[1]));
            continue;
        }
        bool notesOk = true;
        for (const QString &token : f[2].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto m = noteRe.match(token);
            // Without a numerator the note is 1/den, so C4/4 has num 1 and den 4.
            const int num = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            const int den = m.captured(3).toInt();
            if (!m.hasMatch() || num < 1 || den < 1 || den > 64) {
                report(l.number, QStringLiteral("note '%1' is not like C4/4, F#5/8, Bb3/4., C4/3/4 or R/2").arg(token));
                notesOk = false;
                break;
            }
            Note n;
            n.midi = m.captured(1) == QLatin1String("R") ? -1 : midiOf(m.captured(1));
            // A length is a fraction of a whole note, and a dot adds half. C4/4 gives 0.25, Bb3/4.
            // gives 0.375, C4/3/4 gives 0.75, and R/2 gives a rest of 0.5.
            n.length = double(num) / den * (m.captured(4).isEmpty() ? 1.0 : 1.5);
            t.notes.append(n);
        }
        if (!notesOk)
            continue;
        if (t.notes.isEmpty()) {
            report(l.number, QStringLiteral("'%1' has no notes").arg(t.name));
            continue;
        }
        const double secs = t.seconds();
        // Names starting with Music are tunes and must last 10 to 20 seconds; all other names are
        // jingles of at most 5 seconds.
        if (t.name.startsWith(QLatin1String("Music")) && (secs < 10 || secs > 20)) {
            report(l.number, QStringLiteral("%1 lasts %2 s; a tune lasts 10 to 20 s").arg(t.name).arg(secs, 0, 'f', 1));
            continue;
        }
        if (!t.name.startsWith(QLatin1String("Music")) && secs > 5) {
            report(l.number,
                   QStringLiteral("%1 lasts %2 s; a jingle lasts at most 5 s").arg(t.name).arg(secs, 0, 'f', 1));
            continue;
        }
        bool dup = false;
        for (const Tune &o : tunes)
            if (o.name == t.name) {
                report(l.number, QStringLiteral("'%1' is already on line %2").arg(t.name).arg(o.line));
                dup = true;
            }
        if (!dup)
            tunes.append(t);
    }
    // As in parsePhrases, a missing name is reported only for an otherwise faultless file, and at
    // most one such name is reported.
    for (const QString &n : names) {
        if (report.count() > before)
            break;
        if (std::none_of(tunes.begin(), tunes.end(), [&](const Tune &t) { return t.name == n; }))
            report(0, QStringLiteral("missing tune '%1'").arg(n));
    }
    return tunes;
}

// Each line is a scene: its number 1 to 6, a top and a bottom colour, then space-separated
// placements. One bad placement refuses the whole line.
QList<Scene> parseScenes(const QString &file, const QByteArray &utf8, const EmojiFont &font,
                         QList<SourceError> &errors) {
    Reporter report(file, errors);
    const qsizetype before = report.count();
    static const QRegularExpression nameRe(QStringLiteral("^Scene([1-6])$"));
    static const QRegularExpression colourRe(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // A placement is emoji@x,y,size in whole non-negative numbers, for example 🐱@120,300,150.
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
        for (const QString &token : f[3].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto m = placeRe.match(token);
            if (!m.hasMatch()) {
                report(l.number, QStringLiteral("placement '%1' is not like 🐱@120,300,150").arg(token));
                ok = false;
                break;
            }
            Placement p{m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
            // The emoji must shape to a single glyph of the emoji font, which also refuses a token
            // holding several emoji.
            if (!font.knows(p.emoji)) {
                report(l.number,
                       QStringLiteral("unknown emoji '%1' (not a single emoji of Noto Color Emoji)").arg(p.emoji));
                ok = false;
                break;
            }
            // The regex admits only digits, so only upper bounds need checking; x and y may equal
            // the width and height.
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
        // Only the first line for a scene number is kept.
        if (std::any_of(scenes.begin(), scenes.end(), [&](const Scene &o) { return o.number == s.number; })) {
            report(l.number, QStringLiteral("Scene%1 is defined twice").arg(s.number));
            continue;
        }
        scenes.append(s);
    }
    // The test sits in the loop condition, so scanning stops at the first fault already reported
    // or at the first missing scene found.
    for (int n = 1; n <= SceneCount && report.count() == before; ++n)
        if (std::none_of(scenes.begin(), scenes.end(), [&](const Scene &s) { return s.number == n; }))
            report(0, QStringLiteral("missing Scene%1").arg(n));
    return scenes;
}

} // namespace lirabel::content
