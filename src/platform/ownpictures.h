#pragma once
// A teacher's own pictures for words of any topic, bundled or hers: kept per
// account beside her voices ($XDG_DATA_HOME/lirabel/pictures, beside
// .../lirabel/voices), laid out as Pictures/ ("Farm/Farm3.jpg" and its "@2x", and
// the Memory card "Farm/Farm3a.jpg" and its "@2x"). The program shows them in
// place of the content's pictures of the same name.

#include <QDir>
#include <QString>

namespace lirabel {

// The folder beside a voices folder, ending in '/'; empty for none.
inline QString ownPicturesBeside(const QString &voicesFolder) {
    if (voicesFolder.isEmpty())
        return {};
    return QDir::cleanPath(voicesFolder + QStringLiteral("/../pictures")) + QLatin1Char('/');
}

} // namespace lirabel
