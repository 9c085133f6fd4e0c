// What the sources' items make of themselves, and the reading of a whole
// content folder.

#include "sources.h"

#include "emoji.h"
#include "sourcetext.h"
#include "topics/catalogue.h"

#include <QDir>
#include <QFile>

namespace lirabel::content {

QString SourceError::text() const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(file, message);
}

QString Word::questionIndefinite() const {
    return wordQuestionCaption(indefinite);
}

QString Word::questionDefinite() const {
    return wordQuestionCaption(definite);
}

QString Word::spokenQuestionIndefinite() const {
    return wordQuestionCaption(spokenIndefinite());
}

QString Word::spokenQuestionDefinite() const {
    return wordQuestionCaption(spokenDefinite());
}

double Tune::seconds() const {
    double whole = 0;
    for (const Note &n : notes)
        whole += n.length;
    return whole * 4 * 60 / tempo;
}

using namespace sourcetext;

ContentSources loadSources(const QString &dir, const EmojiFont &font, QList<SourceError> &errors) {
    ContentSources src;
    if (!font.available())
        errors.append(
            {dir, 0,
             QStringLiteral("the font Noto Color Emoji is not installed (Debian package fonts-noto-color-emoji)")});

    auto read = [&](const QString &path, QByteArray &bytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            errors.append({path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString())});
            return false;
        }
        bytes = f.readAll();
        return true;
    };
    auto keep = [](const QString &path, const QByteArray &bytes) {
        SourceFile sf{path, {}};
        for (const Line &l : significantLines(bytes))
            sf.lines << l.text;
        return sf;
    };

    const QDir topics(dir + QStringLiteral("/topics"));
    const QStringList files = topics.entryList({QStringLiteral("*.topic")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QByteArray bytes;
        if (read(topics.filePath(name), bytes))
            src.topics.append(parseTopic(topics.filePath(name), bytes, font, errors));
    }
    QByteArray bytes;
    const QString phrases = dir + QStringLiteral("/phrases.txt");
    if (read(phrases, bytes)) {
        src.phrases = parsePhrases(phrases, bytes, errors);
        src.phrasesFile = keep(phrases, bytes);
    }
    const QString tunes = dir + QStringLiteral("/tunes.txt");
    if (read(tunes, bytes)) {
        src.tunes = parseTunes(tunes, bytes, errors);
        src.tunesFile = keep(tunes, bytes);
    }
    const QString scenes = dir + QStringLiteral("/scenes.txt");
    if (read(scenes, bytes)) {
        src.scenes = parseScenes(scenes, bytes, font, errors);
        src.scenesFile = keep(scenes, bytes);
    }
    return src;
}

} // namespace lirabel::content
