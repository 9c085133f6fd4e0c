#pragma once
// Sharing recordings between teachers and with the school: Export writes the
// teacher's recordings of the content's items into one voices file
// (voicesarchive.h); Import reads one, matches each recording to this content's
// items by what it says, and saves them all at once, or none, through the take
// store's journal (takestore.h), so an import killed half-way is rolled back at
// the next start. Recordings the teacher already has are kept unless she chooses
// to replace them.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "voices/saidlist.h"
#include "voices/voicesarchive.h"

namespace lirabel {

struct ExportSummary {
    int takes = 0;   // items written to the file
    int leftOut = 0; // files of the voices folder that are no item's playable recording
};

// Writes the recordings in root of the items in groups to archivePath (replaced
// whole, or left as it was). False with a sentence in why when there is nothing
// to export or the file cannot be written.
bool exportVoices(const QString &root, const QList<VoiceGroup> &groups, const QString &contentFingerprint,
                  const QString &archivePath, ExportSummary *summary = nullptr, QString *why = nullptr);

// A checked voices file matched to this content, ready to be saved into root.
struct ImportPlan {
    enum State {
        New,  // the teacher has no recording of the item (or only the same one, in part)
        Same, // she has exactly this one already
        Mine, // she has her own, different recording
    };
    struct Item {
        QString text;
        QStringList names; // this content's sounds that say it
        QByteArray bytes;
        State state = New;
    };
    QString root;
    QString archiveName; // the file's name, for messages
    QString program;     // the Lirabel that wrote it
    bool sameContent = false;
    QList<Item> items;
    QStringList unmatched; // texts that no item of this content says

    int count(State s) const;
    QStringList texts(State s) const;
};

// Reads and checks the file, and matches its recordings to the items of groups
// (by text; among items saying the same text, those sharing a sound's name
// first). Nothing is written. Refused, with why, when the file is refused or when
// none of its recordings says what an item here says.
std::optional<ImportPlan> planImport(const QString &archivePath, const QList<VoiceGroup> &groups,
                                     const QString &contentFingerprint, const QString &root, QString *why = nullptr,
                                     const ArchiveLimits &limits = {});

enum class ExistingTakes { Keep, Replace };

// Saves the plan's new recordings, and the teacher's own items too when told to
// replace them: all of them, or none with a sentence in why.
bool applyImport(const ImportPlan &plan, ExistingTakes existing, QString *why = nullptr);

// What applyImport did, in a few sentences for the teacher.
QString describeImport(const ImportPlan &plan, ExistingTakes existing);

// lirabel --import-voices FILE [--system] [--replace]: imports into the user's
// voices folder, or the first writable school folder, on the content in
// contentFolder. Says what it did on standard output, why it refused on standard
// error; the exit status is 0 when done, 1 when refused.
int importVoicesCommand(const QString &archivePath, bool system, bool replace, const QString &contentFolder);

} // namespace lirabel
