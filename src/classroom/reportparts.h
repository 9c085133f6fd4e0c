#pragma once
// What the class report's two files share: the topics by code, an item of the
// content with its caption, the catalogue's order, the weeks.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "classroom/classreport.h"

namespace lirabel::report {

// Code to index in topics; the first of a doubled code wins.
QHash<QString, int> topicIndex(const QList<ReportTopic> &topics);
// The item of topic t, false when the topic or the index is not the content's.
// stats: what the child's file keeps of it, for a caption the content leaves empty.
bool itemOf(const QList<ReportTopic> &topics, int t, ItemKey key, const ItemStats *stats, ReportItem *out);
// Topic, then words before sentences, then index.
int catalogueOrder(const ReportItem &item);
int clampedWeeks(int weeks);
QDate mondayOf(const QDate &day);

} // namespace lirabel::report
