#pragma once
// The Western Windows code page the topic files are written in. Qt's own codec
// (ICU underneath) does the work.

#include <QByteArray>
#include <QString>

namespace lirabel {

// Returns false (and leaves out untouched) when a character has no place in
// Windows-1252, or is a control character a topic text must not carry; bad
// receives the first such character.
bool toCp1252(const QString &text, QByteArray &out, QChar *bad = nullptr);
// The five bytes the code page leaves unassigned read as U+FFFD.
QString fromCp1252(const QByteArray &bytes);

} // namespace lirabel
