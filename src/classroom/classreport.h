#pragma once
// The teacher's class report: one HTML page made from the children's files and
// the content's topics. First a page for the class (the date, the children, the
// words many of them find hard, the class files that could not be read), then a
// page per child (the words to practise, the progress per topic over the last
// weeks, the games). It stands alone: inline CSS and SVG, the content's pictures
// by file: address, no script; it prints on A4, each child on a page of their own.
//
// Everything here is a pure function of its input; topics/reportcontent.h builds
// the input from a content folder and writes the page. docs/CLASS.md says what
// is listed in which order.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "classroom/child.h"
#include "classroom/classroom.h"

namespace lirabel {

// A topic of the content as the report names it.
struct ReportTopic {
    QString code;          // "Pets"
    QString title;         // as the chooser shows it: "Les animaux familiers"
    QStringList words;     // each word's caption ("un chien"), by index
    QStringList sentences; // each sentence's statement, by index
};

struct ReportInput {
    QList<Child> children; // shown in this order
    QList<Classroom::Refused> refused;
    QList<ReportTopic> topics; // the catalogue's order
    // Absolute, ending in '/'.
    QString picturesFolder;
    // The file of a picture named by its stem under Pictures/ ("Pets/Pets3",
    // "Faces/face01"): an absolute path, or empty when there is none (a
    // placeholder shows then). Unset: picturesFolder + stem + ".jpg".
    std::function<QString(const QString &stem)> findPicture;
    QDate today;
    // How many weeks back the progress goes, this week included (1 to 26).
    int weeks = 8;
};

// An item of a topic the report can show: topic is an index in the topics.
struct ReportItem {
    int topic = -1;
    ItemKey key;
    QString caption;
};

// A word (or sentence) a child should practise. Never asked yet: asked and
// wrong are 0.
struct PractiseWord {
    ReportItem item;
    int asked = 0, rightFirst = 0, wrong = 0;
    // The picture most often chosen instead (its caption) and how often; empty
    // when none is known.
    QString choseInstead;
    int choseTimes = 0;
};

// A word (or sentence) many children find hard.
struct HardWord {
    ReportItem item;
    int children = 0; // how many find it hard
    int wrong = 0;    // the class's wrong answers to it, all children together
};

// A child finds an item hard when they answered it wrong at least once and right
// at the first try in at most half the times it was asked.
bool findsHard(const ItemStats &s);

// Most often wrong first (then the lower share right at the first try, then the
// catalogue's order: topic, words before sentences, index); then the words never
// asked yet of the topics the child has played, in the catalogue's order. Items
// of topics the content does not have, and indices past a topic's words or
// sentences, are left out.
QList<PractiseWord> wordsToPractise(const Child &child, const QList<ReportTopic> &topics, int max = 12);

// The items found hard by the most children first, then by the class's wrong
// answers, then in the catalogue's order.
QList<HardWord> hardForTheClass(const QList<Child> &children, const QList<ReportTopic> &topics, int max = 20);

// One week of one topic, Monday to Sunday.
struct WeekStats {
    QDate monday;
    int seconds = 0, asked = 0, rightFirst = 0;
};

// A topic a child played within the last weeks, with their games in that time.
struct TopicProgress {
    QString code;
    int topic = -1;         // index in the topics, -1 when the content has no such topic
    QList<WeekStats> weeks; // oldest first, this week last
    int memoryGames = 0, memoryPairs = 0;
    int snapGames = 0, snapWins = 0;
    // The weeks' time and questions per activity, by its name in the file.
    QMap<QString, ActivityDay> activities;
};

// The topics played (time, questions or games) in the `weeks` weeks up to today,
// in the catalogue's order, then those the content does not have, by code.
QList<TopicProgress> progressPerTopic(const Child &child, const QList<ReportTopic> &topics, const QDate &today,
                                      int weeks);

QByteArray classReportHtml(const ReportInput &in);

} // namespace lirabel
