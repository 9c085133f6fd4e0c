#pragma once
// The teachers' vocabulary sheet: one printable HTML document beside the pack,
// one A4 page per topic in the catalogue's order, showing each word's picture
// with its two written forms and each sentence's picture with its statement and
// question. It names the pack's own pictures by relative paths, so it travels
// with the pack and needs nothing else.

#include <QByteArray>
#include <QString>

namespace lirabel::content {

struct ContentSources;

inline const QString VocabularySheetName = QStringLiteral("vocabulary.html");

QByteArray vocabularySheet(const ContentSources &sources);

enum class SheetWrite { Unchanged, Written, Failed };
// Writes the sheet into packDir, only when its text differs from the file
// there, so that an unchanged pack keeps an unchanged sheet.
SheetWrite writeVocabularySheet(const ContentSources &sources, const QString &packDir, QString *error);

} // namespace lirabel::content
