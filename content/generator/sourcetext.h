#pragma once
// What every parser of a content source shares: the lines that carry meaning,
// the fields of a line, and the report of a file's faults.

#include "sources.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace lirabel::content::sourcetext {

struct Line {
    int number;
    QString text;
};

// Significant lines: comments and blank lines carry no meaning, so editing them
// must not make the generator rebuild anything.
QList<Line> significantLines(const QByteArray &utf8);

// The fields of a line, split at '|' and trimmed.
QStringList fields(const QString &text);

// Adds a file's faults, by line, to the list every parser appends to.
class Reporter {
public:
    Reporter(QString file, QList<SourceError> &errors) : file_(std::move(file)), errors_(errors) {}
    void operator()(int line, const QString &message) { errors_.append({file_, line, message}); }
    qsizetype count() const { return errors_.size(); }

private:
    QString file_;
    QList<SourceError> &errors_;
};

} // namespace lirabel::content::sourcetext
