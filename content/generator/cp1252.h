#pragma once
// The program reads its topic files in the Western Windows code page.

#include <QByteArray>
#include <QString>

namespace lirabel::content {

// Returns false (and leaves out untouched) when a character has no place in
// Windows-1252; bad receives the first such character.
bool toCp1252(const QString &text, QByteArray &out, QChar *bad = nullptr);
QString fromCp1252(const QByteArray &bytes);

} // namespace lirabel::content
