#pragma once
// The names the program looks its content up by. Pictures are named without
// their extension (the program tries ".bmp", then ".jpg"); paths are relative
// to Pictures/ or Sounds/.

#include <QString>

namespace lirabel::content::names {

inline QString nn(int i) {
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
inline QString in(const QString &code, const QString &file) {
    return code + QLatin1Char('/') + code + file;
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

inline QString wordSound(const QString &code, int i) {
    return in(code, QString::number(i) + QStringLiteral(".wav"));
}
// form 1: the clicked word, indefinite; 2: definite; 3: the question, indefinite; 4: definite
inline QString formSound(const QString &code, int form, int i) {
    return in(code, QString::number(form) + nn(i) + QStringLiteral(".wav"));
}
inline QString statementSound(const QString &code, int s) {
    return in(code, QLatin1Char('2') + QString::number(s) + QStringLiteral(".wav"));
}
inline QString questionSound(const QString &code, int s) {
    return in(code, QLatin1Char('3') + QString::number(s) + QStringLiteral(".wav"));
}
inline QString titleSound(int t) {
    return QStringLiteral("Menu/Title") + QString::number(t) + QStringLiteral(".wav");
}

} // namespace lirabel::content::names
