#pragma once
// Checks a content folder (the one holding Data/, Pictures/ and Sounds/), ours or
// one a teacher made, against what the program will ask of it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lirabel::content {

struct CheckReport {
    QStringList lines; // "<topic>: <file>: <fault>", warnings with "warning: " before the fault
    // Per topic, how its word pictures look as a Puzzle series starts:
    // "<topic> <words> <least difference of a pair> (<pair>) <least contrast with the covers> (<picture>)"
    QStringList puzzleMeasures;
    int faults = 0;
    int warnings = 0;
    bool fit() const { return faults == 0; }
};

CheckReport checkFolder(const QString &folder);

// Whether a folder is a teacher's voices folder rather than a content folder: it
// holds no Data/ and no Sounds/.
bool isVoicesFolder(const QString &folder);
// Checks a voices folder (laid out like Sounds/) against the content folder
// `content`, whose said lists name every spoken item: each file must have the
// name of one, play whole, and be a 22050 Hz 16-bit mono WAV at the voices'
// loudness. Report lines are "<folder>: <file>: <fault>".
CheckReport checkVoicesFolder(const QString &folder, const QString &content);

// What --check does: a voices folder checked against `content`, any other folder
// as a content folder.
CheckReport checkAnyFolder(const QString &folder, const QString &content);
// Whether the folder may be used: no fault, and with `strict` no warning either.
bool fitToUse(const CheckReport &report, bool strict);
// The report's last line: the folder, its counts and the verdict.
QString verdictLine(const QString &folder, const CheckReport &report, bool strict);

// A topic file read by the program's own reader (contentformat/topicfile.h).
// Returns an empty text when it loads and lays out, else the fault: the
// reader's, or a word count the program has no layout for.
struct TopicFile {
    int words = 0, sentences = 0;
    QStringList definite, indefinite, statements, questions;
};
QString readTopicFile(const QByteArray &bytes, TopicFile &out);

} // namespace lirabel::content
