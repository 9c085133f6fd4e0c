#pragma once
// The class report made from a content folder and the class: the catalogue's
// topics with the words and sentences of their files, the content's pictures
// found as the program finds them, and the page written whole beside the class.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "classroom/classreport.h"

namespace lirabel {

class Classroom;

// Every catalogue topic in the catalogue's order, its words (indefinite captions,
// "un chien") and sentences (statements) read from Data/<code>.txt of the content
// folder (appFolder, as SharedState::AppPath). A file that is missing or does not
// read leaves its topic with no words: the report then leaves its items out.
QList<ReportTopic> reportTopics(const QString &appFolder);

// Finds a picture by its stem under picturesFolder as the program does: ".bmp"
// then ".jpg", as written, then without regard to case; inside the folder only
// and only a regular file. Empty when there is none. Remembers what it found.
std::function<QString(const QString &stem)> contentPictureFinder(const QString &picturesFolder);

// The report's input: the class's children and refused files, the content's
// topics and pictures, up to today.
ReportInput classReportInput(const Classroom &classroom, const QString &appFolder, const QDate &today);

// Where the report goes: class-report.html in the class folder (the default
// class folder when none is open). The class reads only its .json files.
QString classReportPath(const Classroom &classroom);

// Makes the report of the class as it is now (call Classroom::flush() first for
// the time not yet counted) and writes it at path whole, written beside it and
// renamed over it; the folder is made when missing. False, with the reason for a
// teacher, when it could not be written.
bool writeClassReport(const QString &path, const Classroom &classroom, const QString &appFolder, const QDate &today,
                      QString *why = nullptr);

} // namespace lirabel
