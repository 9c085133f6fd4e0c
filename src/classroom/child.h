#pragma once
// One child of the class, as the teacher set them up (a first name and a face),
// and what was kept of their play: per topic and item, how often it was asked,
// answered right at the first try and answered wrong (with which wrong picture);
// per topic and day, the time spent; per game, Memory's pairs and Snap's result.
// Nothing else: no recordings, no free text.
//
// Each child is one small JSON file in the class folder (child.cpp reads and
// writes it; docs/CLASS.md describes it for teachers and other programs).

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace lirabel {

// An item of a topic: a word ("w3", the fourth word, shown in Words, Quiz and the
// Puzzle) or a sentence ("s2", the third of Sentences).
struct ItemKey {
    enum Kind : char { Word = 'w', Sentence = 's' };
    Kind kind = Word;
    int index = 0;

    QString toString() const;
    // Refused (false) unless "w" or "s" and a number 0 to 11.
    static bool parse(const QString &text, ItemKey *key);
    friend bool operator<(const ItemKey &a, const ItemKey &b) {
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    }
    friend bool operator==(const ItemKey &a, const ItemKey &b) { return a.kind == b.kind && a.index == b.index; }
};

struct ItemStats {
    // The item's caption when it was last asked ("un chien"), so that the report
    // can name it; the content may change after.
    QString text;
    int asked = 0;
    int rightFirst = 0;
    int wrong = 0;
    // Which picture was clicked instead, and how often.
    QMap<ItemKey, int> wrongWith;
};

// One activity's share of a day: "quiz", "puzzle", "sentences", "memory", "snap".
struct ActivityDay {
    int seconds = 0;
    int asked = 0;
    int rightFirst = 0;
};

struct DayStats {
    int seconds = 0;
    int asked = 0;
    int rightFirst = 0;
    // By activity, where it is known (files of earlier versions have none).
    QMap<QString, ActivityDay> activities;
};

struct TopicStats {
    QMap<ItemKey, ItemStats> items;
    QMap<QDate, DayStats> days;
};

// One game of Memory (pairs found) or Snap (the child's score against the other
// player's, and whether the child won).
struct GameResult {
    enum Kind { Memory, Snap };
    Kind kind = Memory;
    QDate day;
    QString topic;
    int pairs = 0;
    int score = 0, otherScore = 0;
    bool won = false;
};

struct Child {
    // The file's name without ".json" ("child03"): chosen by the program, never
    // taken from the name the teacher typed.
    QString id;
    // Made when the child is added, never the same twice: a copy of the program that
    // still holds a forgotten child tells her file from that of a child added since
    // under the same file name. Empty in files of older versions until next written.
    QString uid;
    QString name;
    // 1 to FaceCount: the face the child taps in "Who is playing?".
    int face = 1;
    // By topic code ("Pets").
    QMap<QString, TopicStats> topics;
    // The last games, oldest first; at most MaxGames are kept.
    QList<GameResult> games;

    static constexpr int MaxGames = 1000;
    static constexpr int MaxNameLength = 40;
};

// A child file is refused whole when it is not what the program writes: not
// JSON, another format number, a missing or overlong name, a face out of range,
// a negative count, more right answers than questions, a key that is not an
// item, a topic code other than letters and digits, a date that is no date.
// On refusal returns false and says why in a few words.
bool childFromJson(const QByteArray &json, const QString &id, Child *child, QString *why);
QByteArray childToJson(const Child &child);

// Adds what `more` kept (counts, time, games) to `into`: the file as it is now
// plus what one copy of the program saw since its last save. The captions of
// `more` replace those of `into`; counts stop at the most a file may hold.
void addPlay(Child &into, const Child &more);

// A first name as typed: spaces at the ends and inside runs folded, control
// characters taken out, at most MaxNameLength characters. Empty when nothing is
// left.
QString cleanChildName(const QString &typed);

} // namespace lirabel
