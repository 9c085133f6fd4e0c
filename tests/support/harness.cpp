/*
 * Builds a Program on two temporary folders, one for content and one for settings, and drives it
 * through a manual clock, a recording sound player and scripted randomness instead of real time,
 * audio and chance. The writers fill the content folder with plain files, topic files, one-colour
 * pictures and silent WAVs. make() then wires the program's audio devices, class folder and page
 * opener to the harness's own fakes. The stepping helpers advance the clock one timer at a time
 * until a condition holds. The destructor drops the program before deleting any message boxes left
 * open.
 */
#include "support/harness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>

#include "activities/sentences.h"
#include "app/mainform.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"

namespace lirabel::test {

// A file that is missing or cannot be opened gives the same empty result as an empty file.
QByteArray fileContents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // QVERIFY and QCOMPARE record the failure and return from this helper only, so the calling
    // test carries on unless it checks for itself.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // write returns the count written, or -1, so a short or failed write fails the comparison.
    QCOMPARE(f.write(bytes), bytes.size());
}

Harness::Harness() {
    // The content subfolders exist from the start, so a program made before any content is written
    // still finds Data, Pictures/Menu and Sounds/Menu.
    for (const char *d : {"Data", "Pictures/Menu", "Sounds/Menu"})
        QDir(app.path()).mkpath(QString::fromLatin1(d));
}

Harness::~Harness() {
    // The program goes first, while its folders still exist. The boxes a test left open are then
    // deleted, so the next test's visibleMessages does not see them.
    m.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w))
            delete w;
}

void Harness::writeFile(const QString &relative, const QByteArray &bytes) {
    const QString path = app.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A file that cannot be opened stops the whole run through qFatal rather than failing one
    // test; WriteOnly also empties an existing file.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QByteArray Harness::readSettings() const {
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Harness::writeSettings(const QByteArray &bytes) {
    QFile f(settingsFile());
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    f.write(bytes);
}

void Harness::writePicture(const QString &relative, int w, int h, Qt::GlobalColor colour) {
    const QString path = app.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    // QImage::save picks the encoder from the path's suffix, so a .bmp or .jpg name gives that
    // format.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray Harness::topicFileBytes(int words, int sentences) {
    // topicFileBytes(2, 1) gives "2", the lines "le mot 0","un mot 0" and "le mot 1","un mot 1",
    // then "1" and "Phrase 0.","Question 0 ?", each ending in CR LF.
    QByteArray out = QByteArray::number(words) + "\r\n";
    for (int i = 0; i < words; ++i)
        out += "\"le mot " + QByteArray::number(i) + "\",\"un mot " + QByteArray::number(i) + "\"\r\n";
    out += QByteArray::number(sentences) + "\r\n";
    for (int s = 0; s < sentences; ++s)
        out += "\"Phrase " + QByteArray::number(s) + ".\",\"Question " + QByteArray::number(s) + " ?\"\r\n";
    return out;
}

void Harness::writeTopic(const QString &code, int words, int sentences, bool withPictures) {
    writeFile(QStringLiteral("Data/%1.txt").arg(code), topicFileBytes(words, sentences));
    if (!withPictures)
        return;
    for (int i = 0; i < words; ++i)
        writePicture(QStringLiteral("Pictures/%1/%1%2.jpg").arg(code).arg(i), 16, 12);
    for (int s = 0; s < sentences; ++s)
        writePicture(QStringLiteral("Pictures/%1/%1").arg(code) + QStringLiteral("2%1.jpg").arg(s), 16, 12);
}

void Harness::writeSound(const QString &relative, qint64 bytes) {
    QByteArray b(bytes, '\0');
    // A file under 44 bytes cannot hold the header and stays all zeros.
    if (bytes >= 44) {
        const auto u32 = [&b](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
        const auto u16 = [&b](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
        b.replace(0, 4, "RIFF");
        // The RIFF size counts everything after its own field: 100 bytes give 92.
        u32(4, quint32(bytes - 8));
        b.replace(8, 8, "WAVEfmt ");
        u32(16, 16);
        u16(20, 1); // PCM
        u16(22, 1); // mono
        u32(24, 22050);
        // Byte rate is 22050 frames a second times 2 bytes a frame, 44100.
        u32(28, 22050 * 2);
        u16(32, 2);
        u16(34, 16);
        b.replace(36, 4, "data");
        // The data size is the rest of the file: 100 bytes give 56 bytes, about 1.3 ms of silence.
        u32(40, quint32(bytes - 44));
    }
    writeFile(QStringLiteral("Sounds/") + relative, b);
}

Program &Harness::make(const QString &appFolder) {
    // Assigning to m destroys any program an earlier make() built.
    m = std::make_unique<Program>(Services{clock, sound, random}, appFolder.isEmpty() ? app.path() : appFolder,
                                  settings.path());
    // Each request for devices gets a new ScriptedAudioDevice on the harness's clock and audio
    // script.
    m->audioDevices = [this] { return std::make_unique<ScriptedAudioDevice>(clock, audio); };
    m->OwnClassFolder = classFolder();
    m->Class.open(classFolder());
    // Records the page and reports success without opening anything.
    m->openPage = [this](const QString &path) {
        openedPages << path;
        return true;
    };
    // The test's rows come after the program's own activities.
    m->activities.insert(m->activities.end(), addedActivities.begin(), addedActivities.end());
    return *m;
}

Program &Harness::startToChooser() {
    Program &mod = make();
    mod.Main();
    // A fixed 5020 ms advance: the start-up's timed steps must fit inside it for the chooser to be
    // up on return.
    clock.advance(2000 + 3000 + 20);
    return mod;
}

Program &Harness::startWithTopic(int t, int words, int sentences, const QByteArray &settingsBytes) {
    if (!settingsBytes.isEmpty())
        writeSettings(settingsBytes);
    // The topic file is written before start-up, under the catalogue's code for t.
    writeTopic(QString::fromLatin1(Topics[t].code), words, sentences);
    Program &mod = startToChooser();
    // Click selects the topic as a user would, then the double click loads it.
    mod.topicChooser().FileTitle_Click(t);
    mod.topicChooser().FileTitle_DblClick(t);
    return mod;
}

void Harness::untilReady() {
    // advanceToNext returns false when no timer is left, so this also ends without InputReady set;
    // callers check it themselves.
    while (!m->InputReady && clock.advanceToNext()) {
    }
}

void Harness::presentAllSentences() {
    Sentences &st = m->mainForm().sentences();
    while (st.SentenceShown < m->SentenceCount) {
        // Timers fire until the button comes back; each click then shows one more sentence.
        while (!st.ComNext->isEnabled() && clock.advanceToNext()) {
        }
        st.ComNext->click();
    }
}

QString Harness::soundPath(const QString &name) const {
    return app.path() + QStringLiteral("/Sounds/") + name;
}

qint64 Harness::msUntilHeard(const QString &name, qint64 withinMs) {
    const qint64 start = clock.nowMs();
    const QString path = soundPath(name);
    // Only plays recorded after this call count, so an earlier play of the same name is ignored.
    qsizetype seen = sound.played.size();
    for (;;) {
        const qint64 next = clock.nextDueIn();
        // A negative nextDueIn means nothing is pending. A timer past the window is never fired:
        // from start 1000 with withinMs 500, one due in 600 gives 600 > 500 and returns -1 with
        // the clock untouched.
        if (next < 0 || clock.nowMs() + next - start > withinMs)
            return -1;
        clock.advanceToNext();
        // After each timer, every newly recorded play is checked, so a name played by that timer
        // returns the elapsed milliseconds.
        for (; seen < sound.played.size(); ++seen)
            if (sound.played[seen] == path)
                return clock.nowMs() - start;
    }
}

void Harness::scriptChoices(const QList<int> &picks, int among) {
    for (int p : picks)
        random.push((p + 0.5) / among);
}

QStringList visibleMessages() {
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            texts << box->text();
    return texts;
}

void acceptMessages() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            box->button(QMessageBox::Ok)->click();
}

} // namespace lirabel::test
