#pragma once
// Contact sheets: every picture of a topic on one page with its words under it,
// for a person to look over before the pack goes to a class.

#include <QString>
#include <QStringList>

namespace lirabel::content {

class EmojiFont;
struct ContentSources;

// Writes <Code>.png per topic and general.png into outDir. Returns the files written.
QStringList writeContactSheets(const ContentSources &sources, const QString &outDir, EmojiFont &font, QString *error);

} // namespace lirabel::content
