// lirabel-icons: writes the program's icon as PNG files for the desktop's icon
// theme, OUT/<n>x<n>/apps/NAME.png for each size n.
//
//   lirabel-icons OUT NAME SIZE...

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "core/artwork.h"

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lirabel-icons OUT NAME SIZE...\n");
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (size <= 0 || !QDir().mkpath(dir) || !lirabel::Artwork::iconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "lirabel-icons: %s: cannot be written\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
