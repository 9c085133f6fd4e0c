#pragma once
// The pictures the pack's units write: each topic picture and each face beside
// a sharp copy of it at twice its size ("<stem>@2x.jpg", the same drawing at
// twice the pixels), for the program to show on a page fitted to a large screen.

#include <QImage>
#include <QString>
#include <QStringList>

namespace lirabel::content {

class EmojiFont;
struct Topic;

// "Pictures/<stem>.jpg" and its sharp copy, as paths in the pack.
QStringList withSharp(const QString &stem);
// Every face's files, as paths in the pack.
QStringList faceOutputs();

bool saveImage(const QImage &img, const QString &path, QString *error);
// A topic's menu, word, Memory and sentence pictures into `pictures` (a work
// folder's Pictures/, ending in '/').
bool saveTopicPictures(const Topic &t, const QString &pictures, EmojiFont &font, QString *error);
bool saveFaces(const QString &pictures, EmojiFont &font, QString *error);

} // namespace lirabel::content
