#pragma once
// The generated pack: Data/, Pictures/ and Sounds/ beside the program, made unit
// by unit (one unit per topic, plus the phrases, the tunes, the scenes, the
// fixed pictures and the faces). A unit is written into a work folder first and
// moved into place only when all of it is made; its stamp, written last, records
// what it was made from, so an unchanged unit is skipped and a failed one is
// redone.

#include "sources.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lirabel::content {

class EmojiFont;
class Voice;

struct Unit {
    QString id;    // stamp name: "topic-Pets", "phrases", ...
    QString label; // for the progress line
    int cost = 1;  // rough relative work, to hand out the big units first
    QByteArray hash;
    QStringList outputs; // paths relative to the pack folder
    int topic = -1;      // index into ContentSources::topics
};

class Pack {
public:
    Pack(const ContentSources &sources, QString outDir);

    const QList<Unit> &units() const { return units_; }
    const Unit *unit(const QString &id) const;
    bool upToDate(const Unit &unit) const;
    // Removes the stamp, so that a unit interrupted from here on is redone.
    void forget(const Unit &unit) const;
    bool build(const Unit &unit, EmojiFont &font, Voice &voice, QString *error) const;
    // Removes what units no longer in the sources had written. Returns their ids.
    QStringList removeOrphans() const;

    QString stampPath(const QString &id) const;
    QString saidPath(const QString &id) const;

private:
    bool buildTopic(const Topic &topic, const QString &work, EmojiFont &font, Voice &voice, QString *error) const;
    bool commit(const Unit &unit, const QString &work, QString *error) const;

    const ContentSources &sources_;
    QString out_;
    QList<Unit> units_;
};

// What each sound of a unit says, one line per sound file: its path in the
// pack, a tab, the text it says as written (what a caption shows), and, when a
// 'say:' line respelt it for espeak-ng, a tab and that spelling. Kept beside
// Data/, Pictures/ and Sounds/, one file per unit: said/<unit>.txt.
struct SaidText {
    QString text, spoken;
};
QString saidListPath(const QString &packDir, const QString &unitId);
// Every sound of the pack that says something, by its path in the pack.
QHash<QString, SaidText> readSaidLists(const QString &packDir);

QByteArray topicFileBytes(const Topic &topic);
QSize wordPictureSize(const Topic &topic);

} // namespace lirabel::content
