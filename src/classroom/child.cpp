/*
 * Reads and writes one child's class file as indented JSON, with a format number, name, face,
 * optional uid, per-topic item and day counts, and a list of game results. childFromJson checks
 * the header fields in turn, then hands topics and games to Reader, whose checks all report
 * through fail() and stop at the first bad value. Only a file that passes whole replaces *child.
 * childToJson writes the same shape back, and addPlay merges one child's play into another,
 * capping each count at MaxCount and keeping only the last Child::MaxGames games.
 */
#include "classroom/child.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "contentformat/names.h"

namespace lirabel {

namespace {

// This is the only format number childFromJson accepts, and the one childToJson writes.
constexpr int Format = 1;
// Far above what a child can reach in years of play, far below what would
// overflow a sum over the class.
constexpr int MaxCount = 10'000'000;

// Day keys and game days are written and read in this one shape; any other text fails
// Reader::date.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Keeps the first failure reason in why; later failures leave it as it is, so the message names
// the first bad value met.
struct Reader {
    QString why;

    // Always returns false, so a check can return fail(...) or end with || fail(...).
    bool fail(const QString &reason) {
        if (why.isEmpty())
            why = reason;
        return false;
    }
    // A count: a whole number from 0 to MaxCount; absent is 0.
    bool count(const QJsonObject &o, const char *field, int *out) {
        // The range tests come before int(d), so the cast only sees values an int holds: the
        // string "3" fails as not a number, 2.5 fails as not whole, and 10000001 fails as above
        // MaxCount.
        const QJsonValue v = o.value(QLatin1String(field));
        if (v.isUndefined()) {
            *out = 0;
            return true;
        }
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d < 0 || d > MaxCount || d != double(int(d)))
            return fail(QStringLiteral("\"%1\" is not a count").arg(QLatin1String(field)));
        *out = int(d);
        return true;
    }
    bool date(const QString &text, QDate *out) {
        *out = QDate::fromString(text, DateFormat);
        // The text is cut to 20 characters in the message only.
        return out->isValid() || fail(QStringLiteral("\"%1\" is not a date").arg(text.left(20)));
    }
    bool item(const QString &key, const QJsonValue &v, ItemStats *s, ItemKey *k) {
        // The key must be a word or sentence key, such as w3 or s11, as ItemKey::parse accepts.
        if (!ItemKey::parse(key, k))
            return fail(QStringLiteral("\"%1\" is not a word or a sentence").arg(key.left(20)));
        const QJsonObject o = v.toObject();
        if (!v.isObject() || !count(o, "asked", &s->asked) || !count(o, "right", &s->rightFirst) ||
            !count(o, "wrong", &s->wrong))
            return fail(QStringLiteral("\"%1\" is not a word's counts").arg(key));
        // Asked 4 with right 5 is refused; wrong is not checked against asked.
        if (s->rightFirst > s->asked)
            return fail(QStringLiteral("\"%1\" was answered right more often than asked").arg(key));
        // Text longer than 200 characters is cut, not refused.
        s->text = o.value(QLatin1String("text")).toString().left(200);
        const QJsonObject with = o.value(QLatin1String("wrongWith")).toObject();
        for (auto it = with.begin(); it != with.end(); ++it) {
            ItemKey other;
            int n = 0;
            // Each wrongWith value is wrapped in a one-field object so that count() can check it
            // as the field n.
            QJsonObject one{{QStringLiteral("n"), it.value()}};
            if (!ItemKey::parse(it.key(), &other) || !count(one, "n", &n))
                return fail(QStringLiteral("\"%1\" has a wrong answer that is no word").arg(key));
            s->wrongWith.insert(other, n);
        }
        return true;
    }
    bool day(const QString &key, const QJsonValue &v, TopicStats *t) {
        // Activity names must be 1 to 16 lower-case letters.
        static const QRegularExpression activityShape(QStringLiteral("^[a-z]{1,16}$"));
        QDate d;
        DayStats s;
        const QJsonObject o = v.toObject();
        if (!date(key, &d) || !v.isObject() || !count(o, "seconds", &s.seconds) || !count(o, "asked", &s.asked) ||
            !count(o, "right", &s.rightFirst))
            return fail(QStringLiteral("the day %1 is not a day's counts").arg(key.left(20)));
        // An absent or non-object activities field reads as empty, so a day without activities
        // loads.
        const QJsonObject activities = o.value(QLatin1String("activities")).toObject();
        for (auto it = activities.begin(); it != activities.end(); ++it) {
            ActivityDay a;
            const QJsonObject one = it.value().toObject();
            if (!activityShape.match(it.key()).hasMatch() || !count(one, "seconds", &a.seconds) ||
                !count(one, "asked", &a.asked) || !count(one, "right", &a.rightFirst))
                return fail(QStringLiteral("the day %1 has an activity that is none").arg(key));
            s.activities.insert(it.key(), a);
        }
        t->days.insert(d, s);
        return true;
    }
    bool topic(const QString &code, const QJsonValue &v, Child *c) {
        // Topic codes must be 1 to 24 letters or digits.
        static const QRegularExpression codeShape(QStringLiteral("^[A-Za-z0-9]{1,24}$"));
        if (!codeShape.match(code).hasMatch() || !v.isObject())
            return fail(QStringLiteral("\"%1\" is not a topic").arg(code.left(24)));
        TopicStats t;
        // Missing or non-object items and days read as empty, so a topic with neither still loads.
        const QJsonObject items = v.toObject().value(QLatin1String("items")).toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            ItemStats s;
            ItemKey k;
            if (!item(it.key(), it.value(), &s, &k))
                return false;
            t.items.insert(k, s);
        }
        const QJsonObject days = v.toObject().value(QLatin1String("days")).toObject();
        for (auto it = days.begin(); it != days.end(); ++it)
            if (!day(it.key(), it.value(), &t))
                return false;
        c->topics.insert(code, t);
        return true;
    }
    // Pairs, score and otherScore are all read, absent being 0, because childToJson writes only
    // the fields of a game's kind.
    bool game(const QJsonValue &v, Child *c) {
        const QJsonObject o = v.toObject();
        GameResult g;
        const QString kind = o.value(QLatin1String("game")).toString();
        if (kind != QLatin1String("memory") && kind != QLatin1String("snap"))
            return fail(QStringLiteral("a game is neither Memory nor Snap"));
        g.kind = kind == QLatin1String("memory") ? GameResult::Memory : GameResult::Snap;
        // The topic is cut to 24 characters and is not checked against the topic code shape; won
        // reads false when absent.
        g.topic = o.value(QLatin1String("topic")).toString().left(24);
        g.won = o.value(QLatin1String("won")).toBool();
        if (!date(o.value(QLatin1String("day")).toString(), &g.day) || !count(o, "pairs", &g.pairs) ||
            !count(o, "score", &g.score) || !count(o, "otherScore", &g.otherScore))
            return false;
        c->games.append(g);
        return true;
    }
};

// A day and each of its activities are written with these same three counts.
QJsonObject countsJson(int seconds, int asked, int right) {
    return {{QStringLiteral("seconds"), seconds}, {QStringLiteral("asked"), asked}, {QStringLiteral("right"), right}};
}

QJsonObject itemJson(const ItemStats &s) {
    QJsonObject with;
    for (auto it = s.wrongWith.begin(); it != s.wrongWith.end(); ++it)
        with.insert(it.key().toString(), it.value());
    QJsonObject o{{QStringLiteral("text"), s.text},
                  {QStringLiteral("asked"), s.asked},
                  {QStringLiteral("right"), s.rightFirst},
                  {QStringLiteral("wrong"), s.wrong}};
    // An item with no wrong answers gets no wrongWith field; the reader takes the absent field as
    // empty.
    if (!with.isEmpty())
        o.insert(QStringLiteral("wrongWith"), with);
    return o;
}

} // namespace

// The kind is written as one character followed by the index; parse reads back only w or s.
QString ItemKey::toString() const {
    return QLatin1Char(char(kind)) + QString::number(index);
}

bool ItemKey::parse(const QString &text, ItemKey *key) {
    // The index is 0 to 11 with no leading zero, so w12 and w01 are refused.
    static const QRegularExpression shape(QStringLiteral("^([ws])(0|1[01]?|[2-9])$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    key->kind = m.captured(1) == QLatin1String("w") ? Word : Sentence;
    key->index = m.captured(2).toInt();
    return true;
}

// Turns each control or format character, and each lone surrogate half, into a space, folds runs
// of white space, then keeps at most Child::MaxNameLength graphemes.
QString cleanChildName(const QString &typed) {
    QString s;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        // A surrogate is kept only as half of a whole pair.
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) {
            s += c;
            s += typed[++i];
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            s += QLatin1Char(' ');
        } else {
            s += c;
        }
    }
    // This also trims the ends and folds the spaces put in for control characters into one.
    s = s.simplified();
    // Characters as a reader counts them: an emoji or a letter with its accents is one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    // When the text ends before the limit, position() is -1 and nothing is cut; otherwise the
    // finder sits just after the last grapheme kept.
    for (int n = 0; n < Child::MaxNameLength && finder.toNextBoundary() >= 0;)
        ++n;
    if (finder.position() >= 0)
        s.truncate(finder.position());
    // Trimmed again because the cut can leave a space at the end.
    return s.trimmed();
}

// The id comes from the caller, not from the file.
bool childFromJson(const QByteArray &json, const QString &id, Child *child, QString *why) {
    Reader r;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonObject o = doc.object();
    Child c;
    c.id = id;
    // These are read before the checks; after a parse error the object is empty, but the parse
    // error is reported first.
    c.name = o.value(QLatin1String("name")).toString();
    c.uid = o.value(QLatin1String("uid")).toString();
    static const QRegularExpression uidShape(QStringLiteral("^[A-Za-z0-9-]{0,64}$"));
    const double face = o.value(QLatin1String("face")).toDouble(0);
    // Only the first failing header check is reported. A name must already be in its clean form,
    // so leading spaces or two spaces in a row fail. A missing face reads 0 and fails, and so does
    // 2.5.
    if (error.error != QJsonParseError::NoError)
        r.fail(
            QStringLiteral("it is not a whole JSON file (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    else if (!doc.isObject())
        r.fail(QStringLiteral("it holds a JSON list or value where a child's file holds one object"));
    else if (o.value(QLatin1String("format")).toInt(0) != Format)
        r.fail(QStringLiteral("it is not a class file of format %1").arg(Format));
    else if (c.name.isEmpty())
        r.fail(QStringLiteral("its name is missing"));
    else if (c.name != cleanChildName(c.name))
        r.fail(QStringLiteral("its name is not a first name of 1 to %1 characters without control characters")
                   .arg(Child::MaxNameLength));
    else if (!uidShape.match(c.uid).hasMatch())
        r.fail(QStringLiteral("its uid is not letters, digits and dashes"));
    else if (face < 1 || face > names::FaceCount || face != double(int(face)))
        r.fail(QStringLiteral("its face is not one of 1 to %1").arg(names::FaceCount));
    if (r.why.isEmpty()) {
        // Only now is the face a number an int holds.
        c.face = int(face);
        // Stops at the first bad topic or game; why is then set, so the whole file is refused
        // below.
        const QJsonObject topics = o.value(QLatin1String("topics")).toObject();
        for (auto it = topics.begin(); it != topics.end(); ++it)
            if (!r.topic(it.key(), it.value(), &c))
                break;
        const QJsonArray games = o.value(QLatin1String("games")).toArray();
        for (const QJsonValue &g : games)
            if (!r.game(g, &c))
                break;
        // Games beyond MaxGames are dropped from the front, which keeps the last ones in file
        // order.
        while (c.games.size() > Child::MaxGames)
            c.games.removeFirst();
    }
    // On any failure *child is left untouched; a null why only skips the reason.
    if (!r.why.isEmpty()) {
        if (why)
            *why = r.why;
        return false;
    }
    *child = std::move(c);
    return true;
}

// Topic, item, day and activity keys come out of the maps as they are, so a child read in writes
// back the same keys.
QByteArray childToJson(const Child &c) {
    QJsonObject topics;
    for (auto t = c.topics.begin(); t != c.topics.end(); ++t) {
        QJsonObject items, days;
        for (auto it = t->items.begin(); it != t->items.end(); ++it)
            items.insert(it.key().toString(), itemJson(it.value()));
        for (auto d = t->days.begin(); d != t->days.end(); ++d) {
            QJsonObject day = countsJson(d->seconds, d->asked, d->rightFirst);
            QJsonObject activities;
            for (auto a = d->activities.begin(); a != d->activities.end(); ++a)
                activities.insert(a.key(), countsJson(a->seconds, a->asked, a->rightFirst));
            if (!activities.isEmpty())
                day.insert(QStringLiteral("activities"), activities);
            days.insert(d.key().toString(DateFormat), day);
        }
        topics.insert(t.key(), QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("days"), days}});
    }
    QJsonArray games;
    for (const GameResult &g : c.games) {
        QJsonObject o{
            {QStringLiteral("game"), g.kind == GameResult::Memory ? QStringLiteral("memory") : QStringLiteral("snap")},
            {QStringLiteral("day"), g.day.toString(DateFormat)},
            {QStringLiteral("topic"), g.topic}};
        // Each game writes only its own kind's fields; on reading, the others are absent and read
        // as 0, and won as false.
        if (g.kind == GameResult::Memory) {
            o.insert(QStringLiteral("pairs"), g.pairs);
        } else {
            o.insert(QStringLiteral("score"), g.score);
            o.insert(QStringLiteral("otherScore"), g.otherScore);
            o.insert(QStringLiteral("won"), g.won);
        }
        games.append(o);
    }
    QJsonObject o{{QStringLiteral("format"), Format},
                  {QStringLiteral("name"), c.name},
                  {QStringLiteral("face"), c.face},
                  {QStringLiteral("topics"), topics},
                  {QStringLiteral("games"), games}};
    // An empty uid is left out; reading takes a missing uid as empty, which the uid shape allows.
    if (!c.uid.isEmpty())
        o.insert(QStringLiteral("uid"), c.uid);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

void addPlay(Child &into, const Child &more) {
    // Sums in 64 bits, then caps, so 9999999 + 5 gives 10000000 instead of overflowing or passing
    // what childFromJson accepts.
    const auto add = [](int &to, int n) { to = int(std::min<qint64>(qint64(to) + n, MaxCount)); };
    for (auto t = more.topics.begin(); t != more.topics.end(); ++t) {
        // A missing topic, item, day or activity is made here with zero counts before the counts
        // are added.
        TopicStats &topic = into.topics[t.key()];
        for (auto it = t->items.begin(); it != t->items.end(); ++it) {
            ItemStats &s = topic.items[it.key()];
            // A non-empty text from more replaces into's text, and an empty one keeps it.
            if (!it->text.isEmpty())
                s.text = it->text;
            add(s.asked, it->asked);
            add(s.rightFirst, it->rightFirst);
            add(s.wrong, it->wrong);
            for (auto w = it->wrongWith.begin(); w != it->wrongWith.end(); ++w)
                add(s.wrongWith[w.key()], w.value());
        }
        for (auto d = t->days.begin(); d != t->days.end(); ++d) {
            DayStats &s = topic.days[d.key()];
            add(s.seconds, d->seconds);
            add(s.asked, d->asked);
            add(s.rightFirst, d->rightFirst);
            for (auto a = d->activities.begin(); a != d->activities.end(); ++a) {
                ActivityDay &to = s.activities[a.key()];
                add(to.seconds, a->seconds);
                add(to.asked, a->asked);
                add(to.rightFirst, a->rightFirst);
            }
        }
    }
    // Games from more go after into's; when the list passes MaxGames, the oldest ones at the front
    // are removed.
    into.games += more.games;
    if (into.games.size() > Child::MaxGames)
        into.games.remove(0, into.games.size() - Child::MaxGames);
}

} // namespace lirabel
