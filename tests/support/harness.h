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

#include "app/module1.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"

namespace lirabel::test {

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

    void writeFile(const QString &relative, const QByteArray &bytes);
    QByteArray readSettings() const;
    void writeSettings(const QByteArray &bytes);
    // A picture of one colour; the format follows the file name's ending.
    void writePicture(const QString &relative, int w, int h, Qt::GlobalColor colour = Qt::red);
    // A topic file in the program's format (CR LF, quoted texts, Windows-1252).
    void writeTopic(const QString &code, int words, int sentences = 0, bool withPictures = true);
    static QByteArray topicFileBytes(int words, int sentences);
    // A file of exactly `bytes` bytes under Sounds/.
    void writeSound(const QString &relative, qint64 bytes);

    Module1 &make();
    Module1 &module() { return *m; }
    // Runs the start-up and advances to the moment the chooser is up.
    Module1 &startToChooser();

    ManualClock clock;
    RecordingSoundPlayer sound;
    ScriptedRandom random;

private:
    QTemporaryDir app;
    QTemporaryDir settings;
    std::unique_ptr<Module1> m;
};

// Visible message boxes and their texts.
QStringList visibleMessages();
// Presses OK on every visible message box.
void acceptMessages();

} // namespace lirabel::test
