// The lists the class report shows, and the weeks of its charts; the page itself
// is made in classreporthtml.cpp.

#include "classroom/classreport.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

#include "classroom/reportparts.h"

namespace lirabel {

namespace report {

// Maps each topic code to its index in the catalogue. When two topics share a code, the first
// index is kept, because later ones fail the contains check and are never inserted.
QHash<QString, int> topicIndex(const QList<ReportTopic> &topics) {
    QHash<QString, int> index;
    for (int t = 0; t < topics.size(); ++t)
        if (!index.contains(topics[t].code))
            index.insert(topics[t].code, t);
    return index;
}

// Looks the key up in the topic's words or sentences, depending on its kind. Returns false when
// the topic index is out of range, the index is negative or the index is past the list. `out` is
// written only on success, so callers can skip items that do not resolve.
bool itemOf(const QList<ReportTopic> &topics, int t, ItemKey key, const ItemStats *stats, ReportItem *out) {
    if (t < 0 || t >= topics.size() || key.index < 0)
        return false;
    const QStringList &texts = key.kind == ItemKey::Word ? topics[t].words : topics[t].sentences;
    if (key.index >= texts.size())
        return false;
    out->topic = t;
    out->key = key;
    out->caption = texts[key.index];
    // A caption the content leaves empty: the one the child saw when asked.
    if (out->caption.trimmed().isEmpty() && stats)
        out->caption = stats->text;
    return true;
}

// Gives one sortable number per item: topic times 100, plus 50 for sentences, plus the index.
// Topic 2's word 3 gives 203 and its sentence 3 gives 253. The numbers stay distinct and in
// catalogue order while indices stay below 50.
int catalogueOrder(const ReportItem &item) {
    return item.topic * 100 + (item.key.kind == ItemKey::Sentence ? 50 : 0) + item.key.index;
}

// Keeps the number of weeks between 1 and 26. For example, 0 becomes 1 and 40 becomes 26.
int clampedWeeks(int weeks) {
    return std::clamp(weeks, 1, 26);
}

// dayOfWeek runs from 1 (Monday) to 7 (Sunday). A Wednesday moves back 2 days and a Sunday moves
// back 6, which always lands on that week's Monday.
QDate mondayOf(const QDate &day) {
    return day.addDays(1 - day.dayOfWeek());
}

} // namespace report

using namespace report;

bool findsHard(const ItemStats &s) {
    // The doubling is done in qint64 so it cannot overflow. With 4 asks, 2 right at the first try
    // is hard (4 <= 4) but 3 right is not (6 > 4).
    return s.wrong > 0 && 2 * qint64(s.rightFirst) <= s.asked;
}

QList<PractiseWord> wordsToPractise(const Child &child, const QList<ReportTopic> &topics, int max) {
    const QHash<QString, int> index = topicIndex(topics);
    QList<PractiseWord> wrong, unasked;
    for (auto t = child.topics.begin(); t != child.topics.end(); ++t) {
        // Topics the content no longer has are skipped whole.
        const int ti = index.value(t.key(), -1);
        if (ti < 0)
            continue;
        for (auto it = t->items.begin(); it != t->items.end(); ++it) {
            PractiseWord w;
            if (it->wrong == 0 || !itemOf(topics, ti, it.key(), &it.value(), &w.item))
                continue;
            w.asked = it->asked;
            w.rightFirst = it->rightFirst;
            w.wrong = it->wrong;
            // Keeps the wrongWith entry with the highest count. Because the comparison is strict,
            // the first key in map order wins a tie. A chosen item that does not resolve, or that
            // has an empty caption, is ignored.
            for (auto with = it->wrongWith.begin(); with != it->wrongWith.end(); ++with) {
                const auto other = t->items.constFind(with.key());
                ReportItem chosen;
                if (with.value() > w.choseTimes &&
                    itemOf(topics, ti, with.key(), other != t->items.cend() ? &other.value() : nullptr, &chosen) &&
                    !chosen.caption.isEmpty()) {
                    w.choseInstead = chosen.caption;
                    w.choseTimes = with.value();
                }
            }
            wrong.append(w);
        }
        // Only words are offered as not asked yet, never sentences. A stored entry with neither
        // asks nor wrong answers still counts as unasked.
        for (int i = 0; i < topics[ti].words.size(); ++i) {
            const ItemKey key{ItemKey::Word, i};
            const auto it = t->items.constFind(key);
            if (it != t->items.cend() && (it->asked > 0 || it->wrong > 0))
                continue;
            PractiseWord w;
            if (itemOf(topics, ti, key, it != t->items.cend() ? &it.value() : nullptr, &w.item))
                unasked.append(w);
        }
    }
    // The share right at the first try, compared without rounding: a/b < c/d.
    const auto lowerShare = [](const PractiseWord &a, const PractiseWord &b) {
        // Cross-multiplies instead of dividing, and treats 0 asks as 1. For a = 1 of 4 and b = 2
        // of 5, 1×5 = 5 < 2×4 = 8, so a has the lower share.
        const qint64 left = qint64(a.rightFirst) * std::max(b.asked, 1);
        const qint64 right = qint64(b.rightFirst) * std::max(a.asked, 1);
        return left < right;
    };
    std::sort(wrong.begin(), wrong.end(), [&](const PractiseWord &a, const PractiseWord &b) {
        if (a.wrong != b.wrong)
            return a.wrong > b.wrong;
        // When neither share is lower they are equal, and only then does the catalogue order
        // decide.
        if (lowerShare(a, b) || lowerShare(b, a))
            return lowerShare(a, b);
        return catalogueOrder(a.item) < catalogueOrder(b.item);
    });
    std::sort(unasked.begin(), unasked.end(), [](const PractiseWord &a, const PractiseWord &b) {
        return catalogueOrder(a.item) < catalogueOrder(b.item);
    });
    QList<PractiseWord> list = wrong + unasked;
    // A negative max gives an empty list rather than a failed resize.
    if (list.size() > std::max(max, 0))
        list.resize(std::max(max, 0));
    return list;
}

QList<HardWord> hardForTheClass(const QList<Child> &children, const QList<ReportTopic> &topics, int max) {
    const QHash<QString, int> index = topicIndex(topics);
    // By catalogue order, so that equal counts keep it.
    QMap<int, HardWord> byItem;
    for (const Child &c : children)
        for (auto t = c.topics.begin(); t != c.topics.end(); ++t) {
            const int ti = index.value(t.key(), -1);
            if (ti < 0)
                continue;
            for (auto it = t->items.begin(); it != t->items.end(); ++it) {
                ReportItem item;
                if (it->wrong == 0 || !itemOf(topics, ti, it.key(), &it.value(), &item))
                    continue;
                HardWord &h = byItem[catalogueOrder(item)];
                // The first child whose entry resolves sets the item and its caption. Later
                // children only add to the counts.
                if (h.item.topic < 0)
                    h.item = item;
                // Wrong answers are summed over all children, including those who do not find the
                // item hard.
                h.wrong += it->wrong;
                if (findsHard(*it))
                    ++h.children;
            }
        }
    QList<HardWord> list;
    // Items answered wrong but hard for no child are dropped here.
    for (const HardWord &h : byItem)
        if (h.children > 0)
            list.append(h);
    std::stable_sort(list.begin(), list.end(), [](const HardWord &a, const HardWord &b) {
        return a.children != b.children ? a.children > b.children : a.wrong > b.wrong;
    });
    if (list.size() > std::max(max, 0))
        list.resize(std::max(max, 0));
    return list;
}

QList<TopicProgress> progressPerTopic(const Child &child, const QList<ReportTopic> &topics, const QDate &today,
                                      int weeks) {
    weeks = clampedWeeks(weeks);
    // With 8 weeks, this is the Monday seven weeks before this week's Monday, which gives 8 week
    // slots ending with the current week.
    const QDate first = mondayOf(today).addDays(-7 * (weeks - 1));
    // Invalid dates and days after today fall outside the range.
    const auto inRange = [&](const QDate &d) { return d.isValid() && d >= first && d <= today; };
    // Stays between 0 and weeks − 1 for any in-range date, because first is a Monday.
    const auto weekOf = [&](const QDate &d) { return int(first.daysTo(d) / 7); };
    const auto blank = [&](const QString &code) {
        TopicProgress p;
        p.code = code;
        for (int w = 0; w < weeks; ++w)
            p.weeks.append({first.addDays(7 * w)});
        return p;
    };
    QMap<QString, TopicProgress> played;
    for (auto t = child.topics.begin(); t != child.topics.end(); ++t)
        for (auto d = t->days.begin(); d != t->days.end(); ++d) {
            // Days with neither time nor questions are skipped. A topic appears only once
            // something is counted for it.
            if (!inRange(d.key()) || (d->seconds <= 0 && d->asked <= 0))
                continue;
            if (!played.contains(t.key()))
                played.insert(t.key(), blank(t.key()));
            WeekStats &w = played[t.key()].weeks[weekOf(d.key())];
            w.seconds += d->seconds;
            w.asked += d->asked;
            // Right answers are capped at the questions asked, so a week's share never passes
            // 100%.
            w.rightFirst += std::min(d->rightFirst, d->asked);
            // Activities are summed over the whole range, not per week.
            for (auto a = d->activities.begin(); a != d->activities.end(); ++a) {
                ActivityDay &to = played[t.key()].activities[a.key()];
                to.seconds += a->seconds;
                to.asked += a->asked;
                to.rightFirst += std::min(a->rightFirst, a->asked);
            }
        }
    for (const GameResult &g : child.games) {
        // Games without a topic are skipped. A game on its own still makes its topic appear, with
        // all its weeks at zero.
        if (!inRange(g.day) || g.topic.isEmpty())
            continue;
        if (!played.contains(g.topic))
            played.insert(g.topic, blank(g.topic));
        TopicProgress &p = played[g.topic];
        if (g.kind == GameResult::Memory) {
            ++p.memoryGames;
            p.memoryPairs += g.pairs;
        } else {
            ++p.snapGames;
            p.snapWins += g.won ? 1 : 0;
        }
    }
    const QHash<QString, int> index = topicIndex(topics);
    QList<TopicProgress> list;
    for (TopicProgress &p : played) {
        p.topic = index.value(p.code, -1);
        list.append(p);
    }
    // Known topics in the catalogue's order, the others after (the map gave them by code).
    std::stable_sort(list.begin(), list.end(), [](const TopicProgress &a, const TopicProgress &b) {
        // unsigned(-1) is the largest unsigned value, so unknown topics go last. The stable sort
        // keeps them in the map's code order.
        const unsigned ka = unsigned(a.topic), kb = unsigned(b.topic); // -1 sorts last
        return ka < kb;
    });
    return list;
}

} // namespace lirabel
