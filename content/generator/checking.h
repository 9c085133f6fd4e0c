#pragma once
// The checker's own parts: checker.cpp walks the folder and reads its topic
// files and said lists; checkpictures.cpp judges pictures, checksounds.cpp
// sounds.

#include "checker.h"
#include "platform/picturefile.h"
#include "resolver.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace lirabel::content {

struct SaidText;

class Checker {
public:
    explicit Checker(const QString &folder) : folder_(folder), files_(folder) {}

    // A teacher's voices folder: every file there must stand for a spoken item.
    CheckReport runVoices(const QHash<QString, SaidText> &said);
    CheckReport run();

private:
    void fault(const QString &topic, const QString &file, const QString &what);
    void warn(const QString &topic, const QString &file, const QString &what);

    void checkTopic(int t);
    void checkGeneral();

    // The said lists beside the content name what the teachers' window records
    // and writes a take under: each must be a regular file inside the folder,
    // and each name a plain name under Sounds/ that stays there (the program
    // drops the others; a list that names them was made to reach elsewhere).
    void checkSaidLists();

    // A child tells the word pictures of a topic apart at a glance, whole on
    // the Words page and through the pieces the Puzzle uncovers, and every
    // such piece shows something of its picture.
    void checkLikeness(const QString &topic, int words, const QList<std::pair<QString, QImage>> &pictures);

    // A topic picture: the ".bmp" name first, then the same name with ".jpg".
    // Returns the file the program shows, when it decodes, and in `decoded` the
    // picture as it shows it.
    std::optional<QString> picture(const QString &topic, const QString &stem, QSize shownAt, PictureBudget *budget,
                                   QImage *decoded = nullptr);

    void fixedPicture(const QString &topic, const QString &name, QSize shownAt);

    // The sharp copy of a picture, when there is one ("<stem>@2x.jpg", what the
    // program shows on a page fitted to a large screen): readable, and twice the
    // size of the picture `shown` it stands for.
    void sharpCopy(const QString &topic, const QString &stem, const QString &shown);

    // The faces a class's children take, when the folder has any.
    void checkFaces();

    // The program's own reader with its limits, at the size the picture is
    // shown: what it refuses (a file too large, a picture declaring more than
    // the program decodes, one past the topic's budget) shows blank there.
    static QString decodeFault(const QString &path, QSize shownAt, PictureBudget *budget, QImage *decoded = nullptr);

    void sound(const QString &topic, const QString &name, const QString &folder = QStringLiteral("Sounds/"));

    // Every voice at one loudness, the tunes and jingles a little below, none
    // clipped: else a teacher who sets the volume on one sound hears another
    // too loud or too quiet.
    void loudness(const QString &topic, const QString &rel, const std::vector<short> &s, int rate, int channels);

    QString folder_;
    Resolver files_;
    CheckReport report_;
};

} // namespace lirabel::content
