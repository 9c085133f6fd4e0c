#pragma once
// Checks a content folder (the one holding Data/, Pictures/ and Sounds/), ours or
// one a teacher made, against what the program will ask of it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lirabel::content {

struct CheckReport {
    QStringList lines; // "<topic>: <file>: <fault>", warnings with "warning: " before the fault
    int faults = 0;
    int warnings = 0;
    bool fit() const { return faults == 0; }
};

CheckReport checkFolder(const QString &folder);

// A topic file read the way the program reads it. Returns an empty text when it
// loads and lays out, else the fault.
struct TopicFile {
    int words = 0, sentences = 0;
    QStringList definite, indefinite, statements, questions;
};
QString readTopicFile(const QByteArray &bytes, TopicFile &out);

} // namespace lirabel::content
