#pragma once
// The program's command line and where its content is found.
//
// The content (Data/, Pictures/, Sounds/) is looked for beside the program first
// (a build folder), then in ../share/lirabel relative to it (an installed or
// unpacked package, wherever it was put); --content names another folder.

#include <QHash>
#include <QString>
#include <QStringList>

namespace lirabel {

// The three folders a content folder must hold.
inline const QStringList ContentFolders = {QStringLiteral("Data"), QStringLiteral("Pictures"),
                                           QStringLiteral("Sounds")};

// Why dir cannot serve as a content folder, in one line, or empty when it can.
QString contentFolderProblem(const QString &dir);

// The content folder for a program in programFolder: the first of the places
// above that holds the three folders, or empty when none does.
QString findContentFolder(const QString &programFolder);

// The teachers' guide for a content folder: its own README.md, else the one
// installed with the program's content, else empty.
QString findGuide(const QString &contentFolder, const QString &programFolder);

// What the command line asked for. When exitCode is set, the program prints
// output (to standard output) or error (one line, to standard error) and stops
// without a window.
struct StartOptions {
    QString contentFolder;
    QString output, error;
    int exitCode = -1;
    // The values of the options given, by long name ("content"); a switch has
    // an empty value.
    QHash<QString, QString> given;
    bool isSet(const QString &name) const { return given.contains(name); }
    QString value(const QString &name) const { return given.value(name); }
};

// arguments as QCoreApplication::arguments() gives them, the program's name first.
StartOptions readCommandLine(const QStringList &arguments, const QString &programFolder);

} // namespace lirabel
