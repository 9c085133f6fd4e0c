#pragma once
// A term of a class, made up the same on every run: 25 children with French first
// names and faces 1 to 25, playing from the 1st of September to the 18th of
// December 2026 (no school on Wednesdays, weekends and the autumn holiday), a
// dozen topics brought in one a week, each child with an ability, a liking for
// the program and a few words of their own that they mix up. The words are the
// content's (reportTopics), so the report names real captions and pictures.

#include <QDate>
#include <QList>

#include "classroom/child.h"
#include "classroom/classreport.h"

namespace lirabel::bench {

// The last school day of the term: the report's "today".
QDate termEnd();

// The children's files as the program would have kept them, over the topics
// given (the catalogue's); topics without words are not played.
QList<Child> termHistory(const QList<ReportTopic> &topics);

} // namespace lirabel::bench
