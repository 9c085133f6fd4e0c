// Imports two voices files over and over into FOLDER, alternately, each over the
// other, until it is killed. Both are read and matched once; says "started" before
// the first import.
//
//   voices-importer FOLDER SAIDFOLDER FILE1 FILE2

#include <QCoreApplication>
#include <cstdio>

#include "voices/saidlist.h"
#include "voices/voicesharing.h"

using namespace lirabel;

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: voices-importer FOLDER SAIDFOLDER FILE1 FILE2\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString said = QString::fromLocal8Bit(argv[2]);
    const QList<VoiceGroup> groups = readVoiceGroups(said);
    std::optional<ImportPlan> plans[2];
    for (int i = 0; i < 2; ++i) {
        QString why;
        plans[i] = planImport(QString::fromLocal8Bit(argv[3 + i]), groups, saidListsFingerprint(said), root, &why);
        if (!plans[i]) {
            std::fprintf(stderr, "voices-importer: %s\n", qPrintable(why));
            return 1;
        }
        // Whatever the folder held when the plan was made: every name whose bytes
        // differ is written.
        for (ImportPlan::Item &item : plans[i]->items)
            item.state = ImportPlan::New;
    }
    std::puts("started");
    std::fflush(stdout);
    for (unsigned long i = 0;; ++i) {
        QString why;
        if (!applyImport(*plans[i % 2], ExistingTakes::Replace, &why)) {
            std::fprintf(stderr, "voices-importer: %s\n", qPrintable(why));
            return 1;
        }
    }
}
