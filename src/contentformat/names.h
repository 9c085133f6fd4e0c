#pragma once
// The names content files are looked up by, the same for the program that reads
// a content folder and the generator that writes one. A topic's own files are
// "<code>/<code><rest>" under Pictures/ and Sounds/. Pictures are named without
// their extension (the program tries ".bmp", then ".jpg"); paths are relative to
// Pictures/ or Sounds/.

#include <QString>

namespace lirabel::names {

inline QString nn(int i) {
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
// "<code>/<code><rest>": the stem of any of the topic's own files.
inline QString in(const QString &code, const QString &rest) {
    return code + QLatin1Char('/') + code + rest;
}
// A topic sound by the rest of its name after the code ("0", "301", ...).
inline QString topicSound(const QString &code, const QString &rest) {
    return in(code, rest) + QStringLiteral(".wav");
}

inline QString wordPicture(const QString &code, int i) {
    return in(code, QString::number(i));
}
inline QString memoryPicture(const QString &code, int i) {
    return in(code, QString::number(i) + QLatin1Char('a'));
}
inline QString sentencePicture(const QString &code, int s) {
    return in(code, QLatin1Char('2') + QString::number(s));
}
inline QString menuPicture(const QString &code) {
    return QStringLiteral("Menu/") + code;
}
// The same picture at twice its size in each direction, beside it: what the
// program shows on a page fitted to a large screen. Always a ".jpg"; a content
// folder need not have any.
inline QString sharpPicture(const QString &stem) {
    return stem + QStringLiteral("@2x");
}

// The faces a child of a class may take as theirs, under Pictures/: "Faces/face01"
// to "Faces/face32" (n from 1), each with its sharp picture: one for each child a
// class has room for. A content folder without them is allowed.
constexpr int FaceCount = 32;
inline QString facePicture(int n) {
    return QStringLiteral("Faces/face") + nn(n);
}

inline QString wordSound(const QString &code, int i) {
    return topicSound(code, QString::number(i));
}
// form 1: the clicked word, indefinite; 2: definite; 3: the question, indefinite; 4: definite
inline QString formSound(const QString &code, int form, int i) {
    return topicSound(code, QString::number(form) + nn(i));
}
inline QString statementSound(const QString &code, int s) {
    return topicSound(code, QLatin1Char('2') + QString::number(s));
}
inline QString questionSound(const QString &code, int s) {
    return topicSound(code, QLatin1Char('3') + QString::number(s));
}
inline QString titleSound(int t) {
    return QStringLiteral("Menu/Title") + QString::number(t) + QStringLiteral(".wav");
}
// The topic's file under Data/.
inline QString topicData(const QString &code) {
    return code + QStringLiteral(".txt");
}

} // namespace lirabel::names
