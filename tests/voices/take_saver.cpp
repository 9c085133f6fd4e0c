// Saves a take over and over into FOLDER under three names, alternating two takes
// of different lengths, until it is killed. Says "started" before the first save.
//
//   take-saver FOLDER

#include <QCoreApplication>
#include <cstdio>

#include "voices/takestore.h"

using namespace lirabel;

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: take-saver FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QStringList names{QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav"),
                            QStringLiteral("Pets/Pets300.wav")};
    const QByteArray takes[2] = {QByteArray(20000, 'a'), QByteArray(60000, 'b')};
    std::puts("started");
    std::fflush(stdout);
    for (unsigned long i = 0;; ++i) {
        QString why;
        if (!saveTake(root, names, takes[i % 2], &why)) {
            std::fprintf(stderr, "take-saver: %s\n", qPrintable(why));
            return 1;
        }
    }
}
