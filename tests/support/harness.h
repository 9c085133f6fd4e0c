#pragma once
// A program under test: its own content folder and settings folder, a manual
// clock, a sound player that records, and scripted randomness.

#include <QByteArray>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "activities/captionstrip.h"
#include "activities/jigsawbox.h"
#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/quiz.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "platform/audiodevice.h"
#include "platform/random.h"
#include "platform/scriptedaudio.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"

namespace lirabel::test {

// The bytes of a file, empty when it cannot be read.
QByteArray fileContents(const QString &path);
// Writes a file, making the folders above it; a failure fails the test.
void putFile(const QString &path, const QByteArray &bytes);

struct Word {
    QString definite, indefinite;
};

class Harness {
public:
    Harness();
    ~Harness();

    QString appFolder() const { return app.path(); }
    QString settingsFolder() const { return settings.path(); }
    QString settingsFile() const { return settings.path() + QStringLiteral("/winlb.dat"); }
    // The class folder the program reads (empty: no class set up).
    QString classFolder() const { return settings.path() + QStringLiteral("/class"); }

    void writeFile(const QString &relative, const QByteArray &bytes);
    QByteArray readSettings() const;
    void writeSettings(const QByteArray &bytes);
    // A picture of one colour; the format follows the file name's ending.
    void writePicture(const QString &relative, int w, int h, Qt::GlobalColor colour = Qt::red);
    // A topic file in the program's format (CR LF, quoted texts, Windows-1252).
    void writeTopic(const QString &code, int words, int sentences = 0, bool withPictures = true);
    static QByteArray topicFileBytes(int words, int sentences);
    // A file of exactly `bytes` bytes under Sounds/: a silent WAV in the content's
    // format (22050 Hz, 16-bit mono, 44-byte header) when bytes is 44 or more, so
    // the program waits for it as for the content's own voices; zeros otherwise.
    void writeSound(const QString &relative, qint64 bytes);

    // A program on this harness's own folders, or on the content of appFolder
    // (the generated pack) when one is given.
    Program &make(const QString &appFolder = {});
    // Rows make() adds to the program's activities: an activity of the test's own.
    std::vector<ActivityRow> addedActivities;
    Program &module() { return *m; }
    // Runs the start-up and advances to the moment the chooser is up.
    Program &startToChooser();
    // Start-up with the given settings file (none: the defaults), then topic t of
    // the catalogue chosen and loaded from a file of `words` words and `sentences`
    // sentences; ends on the Words page with the picture menu up.
    Program &startWithTopic(int t, int words, int sentences = 0, const QByteArray &settings = {});
    // The path PlaySoundFile hands the player for a name under Sounds/.
    QString soundPath(const QString &name) const;
    // Fires the timers one by one until `name` is played; returns how many
    // milliseconds that took, or -1 when it is not heard within `withinMs`.
    qint64 msUntilHeard(const QString &name, qint64 withinMs = 60000);
    // Fires the timers one by one until the page takes clicks again.
    void untilReady();
    // Steps through a Sentences presentation with the next button, as fast as the
    // button comes back.
    void presentAllSentences();
    // Makes the next draws choose `picks`, each among `among`.
    void scriptChoices(const QList<int> &picks, int among);

    ManualClock clock;
    RecordingSoundPlayer sound;
    // The pages the program asked the desktop to open.
    QStringList openedPages;
    ScriptedRandom random;
    // The recorder's sound device: no inputs unless a test lists some before make().
    ScriptedAudio audio;

private:
    QTemporaryDir app;
    QTemporaryDir settings;
    std::unique_ptr<Program> m;
};

// Visible message boxes and their texts.
QStringList visibleMessages();
// Presses OK on every visible message box.
void acceptMessages();

} // namespace lirabel::test
