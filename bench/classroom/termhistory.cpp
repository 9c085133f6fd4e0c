/*
 * Builds a made-up term of play for a class of 25 that comes out the same on every run, because
 * every random choice comes from one seeded Draws stream taken in a fixed order. termHistory first
 * keeps the Plan topics that the catalogue has with words, then gives each child a Pupil profile.
 * It then walks the term a day at a time, and on each school day every child who turns up plays
 * Sessions of word and sentence rounds, Memory, sometimes Snap with a classmate, and time on the
 * Words page. Everything lands in the Child records, which are trimmed to Child::MaxGames at the
 * end, so moving any draw changes every figure after it.
 */
#include "termhistory.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <tuple>

namespace lirabel::bench {

namespace {

// splitmix64: the same numbers on every machine and standard library.
class Draws {
public:
    // The stream depends on the seed alone, so termHistory's fixed seed gives the same class on
    // every machine.
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A value from 0 to n-1 by remainder, e.g. below(5) of a draw of 17 gives 2; n of zero or less
    // gives 0 rather than a division by zero.
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    // The top 53 bits over 2^53: a double from 0 up to, but not including, 1.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    bool chance(double p) { return unit() < p; }
    // Both ends included: between(5, 11) is 5 plus below(7), so 5 to 11.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

const char *const Names[25] = {"Léa",     "Lucas",  "Chloé",  "Hugo",     "Zoé",     "Théo",   "Inès",
                               "Raphaël", "Manon",  "Noé",    "Anaïs",    "Gabriel", "Maëlle", "Jules",
                               "Héloïse", "Mathéo", "Louise", "Timothée", "Océane",  "Loïc",   "Camille",
                               "Benoît",  "Jade",   "Gaël",   "Élodie"};

// The order the teacher brings the topics in, one a school week.
const char *const Plan[] = {"Colour", "Numbers1", "Pets", "Fruit",     "Family", "Body",
                            "Head",   "Clothes",  "Food", "Classroom", "Days",   "Weather"};

// QDate numbers the days from Monday as 1, so 3 is Wednesday and 6 and 7 the weekend; the holiday
// span is left out whole.
bool schoolDay(const QDate &d) {
    const int dow = d.dayOfWeek();
    const bool holiday = d >= QDate(2026, 10, 17) && d <= QDate(2026, 11, 1);
    return dow != 3 && dow < 6 && !holiday;
}

struct Pupil {
    double ability;        // the share right at the first try of a word they know
    double attendance;     // how likely they play on a school day
    QDate from;            // the first day they play
    QSet<QString> muddled; // "code:index" items they mix up more than the others
};

// One child's play of one topic on one day; it holds references, so it must not outlive the Child,
// topic, Pupil and Draws it is given.
struct Session {
    Child &child;
    const ReportTopic &topic;
    const Pupil &pupil;
    Draws &draws;
    double difficulty; // of the topic for this child
    QDate day;

    // One round of questions over the items of a kind, each asked once in a
    // shuffled order; a wrong first try is followed by more tries until right.
    int round(ItemKey::Kind kind, int count, double itemHardness) {
        // operator[] makes the topic's and the day's stats on first use, so a child's first round
        // of a topic creates them.
        TopicStats &t = child.topics[topic.code];
        DayStats &d = t.days[day];
        QList<int> order;
        for (int i = 0; i < count; ++i)
            order << i;
        // Fisher–Yates shuffle from the back, so each item is asked exactly once a round.
        for (int i = count - 1; i > 0; --i)
            std::swap(order[i], order[draws.below(i + 1)]);
        int seconds = 0;
        for (const int i : order) {
            const ItemKey key{kind, i};
            ItemStats &s = t.items[key];
            s.text = kind == ItemKey::Word ? topic.words[i] : topic.sentences[i];
            // Harder for everyone: a few items of each topic, by their place.
            const bool tricky = (i * 7 + int(topic.code.size())) % 5 == 0;
            // The key carries no kind, so a muddled word index also marks the sentence at the same
            // index.
            const bool muddled = pupil.muddled.contains(topic.code + QLatin1Char(':') + QString::number(i));
            // Practice adds 0.025 for each earlier asking, counting at most 12 (0.3).
            const double practice = 0.025 * std::min(s.asked, 12);
            // E.g. ability 0.8 on this week's new topic (0.08), a word (0.0), neither tricky nor
            // muddled, asked 4 times before: 0.8 - 0.08 + 0.1 = 0.82; the clamp keeps every chance
            // from 0.05 to 0.97.
            const double p = std::clamp(pupil.ability - difficulty - itemHardness - (tricky ? 0.15 : 0.0) -
                                            (muddled ? 0.3 : 0.0) + practice,
                                        0.05, 0.97);
            ++s.asked;
            ++d.asked;
            seconds += draws.between(5, 11);
            if (draws.chance(p)) {
                ++s.rightFirst;
                ++d.rightFirst;
                continue;
            }
            // At most four wrong tries, the chance of a right one rising 0.55, 0.65, 0.75, 0.85;
            // after the fourth the round moves on even if still wrong.
            for (int tries = 0; tries < 4; ++tries) {
                ++s.wrong;
                // i plus 1 to count-1, wrapped, so never i itself when count exceeds 1: count 6, i
                // 4, a draw of 3 gives (4+1+3)%6 = 2. With count 1 the max calls avoid a zero
                // divisor and other is i.
                const int other = (i + 1 + draws.below(std::max(count - 1, 1))) % std::max(count, 1);
                ++s.wrongWith[ItemKey{kind, other}];
                seconds += draws.between(3, 6);
                if (draws.chance(0.55 + 0.1 * tries))
                    break;
            }
        }
        d.seconds += seconds;
        return seconds;
    }

    void memory() {
        GameResult g;
        g.kind = GameResult::Memory;
        g.day = day;
        g.topic = topic.code;
        // Half the topic's words plus -1 to 2, kept to 2–8 pairs: 9 words give 4 plus the draw,
        // e.g. 4+2 = 6.
        g.pairs = std::clamp(int(topic.words.size() / 2) + draws.between(-1, 2), 2, 8);
        child.games.append(g);
        child.topics[topic.code].days[day].seconds += draws.between(90, 240);
    }
};

// Both children record one game from the same two scores, each seeing its own as score; a tie
// counts as lost for both, as won needs a strict greater.
void snap(Child &a, Child &b, const QString &code, const QDate &day, Draws &draws) {
    const int mine = draws.between(0, 12), theirs = draws.between(0, 12);
    for (const auto &[who, m, o] : {std::tuple{&a, mine, theirs}, std::tuple{&b, theirs, mine}}) {
        GameResult g;
        g.kind = GameResult::Snap;
        g.day = day;
        g.topic = code;
        g.score = m;
        g.otherScore = o;
        g.won = m > o;
        who->games.append(g);
        who->topics[code].days[day].seconds += draws.between(100, 200);
    }
}

} // namespace

// Also the last day termHistory's day loop walks.
QDate termEnd() {
    return QDate(2026, 12, 18);
}

QList<Child> termHistory(const QList<ReportTopic> &topics) {
    // Kept in Plan's order, not the catalogue's; the pointers into topics are used only within
    // this call.
    QList<const ReportTopic *> plan;
    for (const char *code : Plan)
        for (const ReportTopic &t : topics)
            if (t.code == QLatin1String(code) && !t.words.isEmpty())
                plan << &t;

    Draws draws(20260901);
    QList<Child> children;
    QList<Pupil> pupils;
    for (int n = 0; n < 25; ++n) {
        Child c;
        // Two-digit ids, child01 to child25, so the files sort in the children's order.
        c.id = QStringLiteral("child%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        c.name = QString::fromUtf8(Names[n]);
        c.face = n + 1;
        children << c;
        Pupil p;
        p.ability = 0.68 + 0.3 * draws.unit();
        p.attendance = 0.35 + 0.5 * draws.unit();
        // Two children came in November; one plays rarely.
        p.from = n == 7 || n == 19 ? QDate(2026, 11, 2) : QDate(2026, 9, 1);
        if (n == 12)
            p.attendance = 0.08;
        // Four draws with repeats allowed; the set keeps a repeat once, so a child may have fewer
        // than four muddled words.
        for (int k = 0; k < 4 && !plan.isEmpty(); ++k) {
            const ReportTopic *t = plan[draws.below(int(plan.size()))];
            p.muddled << t->code + QLatin1Char(':') + QString::number(draws.below(int(t->words.size())));
        }
        pupils << p;
    }

    int schoolWeek = -1;
    for (QDate day(2026, 9, 1); day <= termEnd(); day = day.addDays(1)) {
        if (!schoolDay(day))
            continue;
        // The week count starts at 0 on the first school day and moves on only on school Mondays,
        // so a week whose Monday has no school brings in no topic.
        if (day.dayOfWeek() == 1 || schoolWeek < 0)
            ++schoolWeek;
        // One more topic known for each counted week, at most all of plan; an empty plan gives 0
        // and ends the walk before anything is played.
        const int known = std::min(int(plan.size()), schoolWeek + 1);
        if (known == 0)
            break;
        for (int n = 0; n < children.size(); ++n) {
            const Pupil &p = pupils[n];
            if (day < p.from || !draws.chance(p.attendance))
                continue;
            const int topicsToday = draws.chance(0.25) ? 2 : 1;
            for (int k = 0; k < topicsToday; ++k) {
                // Mostly this week's topic, sometimes an earlier one again.
                const int ti = draws.chance(0.6) ? known - 1 : draws.below(known);
                const ReportTopic &topic = *plan[ti];
                const double newness = ti == known - 1 ? 0.08 : 0.0;
                const double numbers = topic.code.startsWith(QLatin1String("Numbers")) ? 0.1 : 0.0;
                Session s{children[n], topic, p, draws, newness + numbers, day};
                s.round(ItemKey::Word, int(topic.words.size()), 0.0);
                if (!topic.sentences.isEmpty() && draws.chance(0.3))
                    s.round(ItemKey::Sentence, int(topic.sentences.size()), 0.1);
                if (draws.chance(0.3))
                    s.memory();
                if (draws.chance(0.15)) {
                    const int other = draws.below(int(children.size()));
                    // Drawing the child itself or a classmate who has not yet arrived gives no
                    // game that time.
                    if (other != n && day >= pupils[other].from)
                        snap(children[n], children[other], topic.code, day, draws);
                }
                if (draws.chance(0.4)) // the Words pages looked through first
                    children[n].topics[topic.code].days[day].seconds += draws.between(30, 120);
            }
        }
    }
    // The oldest games go first, keeping the last Child::MaxGames.
    for (Child &c : children)
        while (c.games.size() > Child::MaxGames)
            c.games.removeFirst();
    return children;
}

} // namespace lirabel::bench
