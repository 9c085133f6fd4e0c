/*
 * Drives Program's settings load and save through Harness-made instances and checks both the
 * seven-record winlb.dat and the lirabel.ini options file beside it. Each test builds a fresh
 * Harness and seeds its settings folder with bytes. It then calls LoadSettings, SaveSettings or
 * Main and compares fields or exact file bytes. The data-driven loadSettings table pairs raw file
 * contents with LoadSettings' return value and the fields expected afterwards. It shows that
 * records read before a failure are kept while the rest stay at their defaults. Other tests cover
 * rewriting at start, unwritable folders, topics that override the teacher's options, and cleanup
 * of temporary files.
 */
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

#include "app/mainform.h"
#include "support/harness.h"
#include "topics/catalogue.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Snapshot of the seven winlb.dat fields in file order, so a table row can state the whole
// expected outcome in one value.
struct Values {
    bool shuffle, captions;
    int pieces, snapPictures, snapInterval, scene;
    bool recorder;
};
// What a Program holds when nothing was read: Shuffle on, Captions on, 5 pieces, 7 Snap pictures,
// interval 1500, scene 0, recorder off.
const Values Defaults{true, true, 5, 7, 1500, 0, false};

Values valuesOf(const Program &m) {
    return {m.ShuffleOn, m.CaptionsOn, m.PuzzlePieces, m.SnapPictures, m.SnapInterval, m.SceneNumber, m.ShowRecorder};
}
} // namespace
// Registers Values with Qt's meta-type system so QTest::addColumn<Values> and QFETCH can carry it.
Q_DECLARE_METATYPE(Values)

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void loadSettings_data();
    void loadSettings();
    void writtenFormIsExact();
    void damagedFileIsRewrittenWholeAtStart();
    void folderInPlaceOfTheFile();
    void unwritableFolderIsToldOnce();
    void captionsToggledTwiceRestoresTheFile();
    void anOrderedTopicKeepsTheTeachersShuffle();
    void aSmallTopicKeepsTheTeachersSnapPictures();
    void aSaveRemovesTheTemporariesOfEndedSaves();
    void optionsBesideTheSettingsFile_data();
    void optionsBesideTheSettingsFile();
};

void TestSettings::loadSettings_data() {
    QTest::addColumn<QByteArray>("file"); // "<missing>" for no file, "<fifo>" for a FIFO
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Values>("values");

    // A missing and an empty file both make LoadSettings return false and leave every default in
    // place.
    QTest::newRow("missing") << QByteArray("<missing>") << false << Defaults;
    QTest::newRow("empty") << QByteArray() << false << Defaults;
    // Read before any window shows: a FIFO would hold the start-up for good.
    QTest::newRow("a FIFO") << QByteArray("<fifo>") << false << Defaults;
    // One number per line, where -1 reads as true and 0 as false; the loader skips the padding
    // spaces that the save writes.
    QTest::newRow("written form") << QByteArray("-1 \r\n 0 \r\n 4 \r\n 8 \r\n 2000 \r\n 2 \r\n-1 \r\n") << true
                                  << Values{true, false, 4, 8, 2000, 2, true};
    QTest::newRow("no padding") << QByteArray("0\r\n0\r\n3\r\n9\r\n2500\r\n6\r\n-1\r\n") << true
                                << Values{false, false, 3, 9, 2500, 6, true};
    // A file ending after the sixth record still loads: ok is true and Recorder keeps its default
    // false.
    QTest::newRow("six records") << QByteArray("0\r\n-1\r\n3\r\n9\r\n2500\r\n6\r\n") << true
                                 << Values{false, true, 3, 9, 2500, 6, false};
    // Commas separate records as well as line ends, spaces around a number are skipped, and a lone
    // LF ends a line.
    QTest::newRow("commas on one line") << QByteArray("-1,0, 2,4 ,1000,5,0\n") << true
                                        << Values{true, false, 2, 4, 1000, 5, false};
    // Flags read as true for any non-zero value, not only -1: 7 and 3 give true here.
    QTest::newRow("any non-zero flag is true")
        << QByteArray("7\r\n3\r\n1\r\n1\r\n1\r\n1\r\n9\r\n") << true << Values{true, true, 1, 1, 1, 1, true};
    // Fewer than six records fail, yet the two read are kept: Captions becomes false while the
    // numbers stay at their defaults.
    QTest::newRow("two records") << QByteArray("-1\r\n0\r\n") << false << Values{true, false, 5, 7, 1500, 0, false};
    // A record that is not a number stops the load: the first record (0) is kept, Captions keeps
    // its default true, and nothing after it is read.
    QTest::newRow("letters") << QByteArray("0\r\nabc\r\n3\r\n") << false << Values{false, true, 5, 7, 1500, 0, false};
    // Numbers must fit a signed 16-bit value: 32768 fails at the third record, so the two flags
    // already read (both 0) stay and the rest keep their defaults.
    QTest::newRow("above 16 bits") << QByteArray("0\r\n0\r\n32768\r\n9\r\n") << false
                                   << Values{false, false, 5, 7, 1500, 0, false};
    QTest::newRow("below 16 bits") << QByteArray("0\r\n0\r\n-32769\r\n") << false
                                   << Values{false, false, 5, 7, 1500, 0, false};
    // Both 16-bit ends are accepted, and six records are enough, so ok is true with Recorder at
    // its default.
    QTest::newRow("16-bit limits") << QByteArray("0\r\n0\r\n-32768\r\n32767\r\n0\r\n1\r\n") << true
                                   << Values{false, false, -32768, 32767, 0, 1, false};
    // Filled from a fixed formula, so every run feeds the same megabyte of bytes.
    QByteArray garbage(1 << 20, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((qint64(i) * 7919 + 13) % 251);
    QTest::newRow("1 MB of garbage") << garbage << false << Defaults;
    // The good first record (0, Shuffle off) is kept and the garbage after it fails, so loading
    // keeps what it read before the bad data.
    QTest::newRow("garbage after a good start")
        << (QByteArray("0\r\n") + garbage) << false << Values{false, true, 5, 7, 1500, 0, false};
}

void TestSettings::loadSettings() {
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(Values, values);
    Harness h;
    // The row expects false and defaults, so LoadSettings must return rather than wait for a
    // writer on the FIFO.
    if (file == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(h.settingsFile()).constData(), 0600), 0);
    else if (file != "<missing>")
        h.writeSettings(file);
    Program &m = h.make();
    // Fields are compared one by one because Values defines no operator== for QCOMPARE.
    QCOMPARE(m.LoadSettings(), ok);
    const Values got = valuesOf(m);
    QCOMPARE(got.shuffle, values.shuffle);
    QCOMPARE(got.captions, values.captions);
    QCOMPARE(got.pieces, values.pieces);
    QCOMPARE(got.snapPictures, values.snapPictures);
    QCOMPARE(got.snapInterval, values.snapInterval);
    QCOMPARE(got.scene, values.scene);
    QCOMPARE(got.recorder, values.recorder);
}

void TestSettings::writtenFormIsExact() {
    Harness h;
    Program &m = h.make();
    m.SceneNumber = 3;
    m.SaveSettings();
    // Defaults with scene 3: flags write -1 or 0, a non-negative number gets one leading space,
    // and every record ends in a space and CR LF.
    QCOMPARE(h.readSettings(), QByteArray("-1 \r\n-1 \r\n 5 \r\n 7 \r\n 1500 \r\n 3 \r\n 0 \r\n"));
    m.ShuffleOn = false;
    m.ShowRecorder = true;
    m.SnapInterval = -20;
    m.SaveSettings();
    // A negative number takes the leading-space slot with its minus sign (-20 becomes "-20 "),
    // while false is written as " 0 ".
    QCOMPARE(h.readSettings(), QByteArray(" 0 \r\n-1 \r\n 5 \r\n 7 \r\n-20 \r\n 3 \r\n-1 \r\n"));
    // Saving leaves only winlb.dat and lirabel.ini in the folder, with no temporary file.
    QCOMPARE(QDir(h.settingsFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("lirabel.ini"), QStringLiteral("winlb.dat")}));
}

void TestSettings::damagedFileIsRewrittenWholeAtStart() {
    Harness h;
    h.writeSettings("-1\r\n0\r\n");
    h.random.push(0.4); // the first scene: floor(0.4 x 6) + 1 = 3
    h.make().Main();
    // Main keeps the two valid records (Shuffle on, Captions off) and defaults for the rest, then
    // saves all seven records with the drawn scene 3.
    QCOMPARE(h.readSettings(), QByteArray("-1 \r\n 0 \r\n 5 \r\n 7 \r\n 1500 \r\n 3 \r\n 0 \r\n"));
}

void TestSettings::folderInPlaceOfTheFile() {
    Harness h;
    // mkpath makes a directory at the settings file's own path, so the file can neither be read
    // nor written.
    QVERIFY(QDir().mkpath(h.settingsFile()));
    Program &m = h.make();
    m.Main();
    // Main must leave the directory alone and carry on: a scene in 1 to 6 is still drawn and
    // Captions shows its default, checked.
    QVERIFY(QFileInfo(h.settingsFile()).isDir());
    QVERIFY(m.SceneNumber >= 1 && m.SceneNumber <= 6);
    QVERIFY(m.mainForm().mnuCaptions->isChecked());
}

void TestSettings::unwritableFolderIsToldOnce() {
    // A settings folder that cannot be made: its parent is a file (this works
    // whoever runs the test, root included).
    Harness h;
    h.writeFile(QStringLiteral("blocker"), "x");
    ScriptedRandom random;
    // Built by hand instead of by Harness::make so the settings folder can sit under the blocker
    // file; only the random source is its own.
    Program m({h.clock, h.sound, random}, h.appFolder(), h.appFolder() + QStringLiteral("/blocker/lirabel"));
    m.audioDevices = [&h] { return std::make_unique<ScriptedAudioDevice>(h.clock, h.audio); };
    // Lists the visible message boxes among the top-level widgets; it is called again after each
    // step because boxes open and close.
    const auto boxes = [] {
        QList<QMessageBox *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                shown << b;
        return shown;
    };
    m.Main();
    QVERIFY(m.SceneNumber >= 1 && m.SceneNumber <= 6);
    // At the hand-over, before the chooser: where, and why, in the system's words.
    h.clock.advance(2000 + 3000 + 20);
    QCOMPARE(boxes().size(), 1);
    const QString text = boxes()[0]->text();
    // The message must name the failure, the blocking path, and the system's text for a parent
    // that is a file.
    QVERIFY2(text.contains(QStringLiteral("cannot save its options")) && text.contains(QStringLiteral("blocker")) &&
                 text.contains(QStringLiteral("Not a directory")),
             qPrintable(text));
    QVERIFY(!m.topicChooser().isVisible());
    // Closing the box releases the chooser, which shows within a further 3020 ms of clock time.
    boxes()[0]->button(QMessageBox::Ok)->click();
    h.clock.advance(3000 + 20);
    QVERIFY(m.topicChooser().isVisible());
    // The options go on working in memory, and say nothing more.
    const bool captions = m.CaptionsOn;
    // A menu toggle still changes the option in memory; the save that follows fails quietly, with
    // no second box.
    m.mainForm().mnuCaptions->trigger();
    QCOMPARE(m.CaptionsOn, !captions);
    QVERIFY(!m.SaveSettings());
    QVERIFY(boxes().isEmpty());
    // The blocker keeps its single byte "x": no save wrote over it.
    QFile blocker(h.appFolder() + QStringLiteral("/blocker"));
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("x"));

    // A folder that takes the file says nothing.
    Harness fine;
    // A second Harness with a usable folder reaches the chooser with no box at all.
    fine.startToChooser();
    QVERIFY(boxes().isEmpty());
    QVERIFY(fine.module().topicChooser().isVisible());
}

void TestSettings::captionsToggledTwiceRestoresTheFile() {
    Harness h;
    // The stored scene 2 becomes 3 at start, so the file read after Main is not the bytes written
    // here.
    h.writeSettings("0\r\n-1\r\n3\r\n9\r\n2500\r\n2\r\n0\r\n");
    Program &m = h.make();
    m.Main();
    const QByteArray before = h.readSettings();
    QCOMPARE(before, QByteArray(" 0 \r\n-1 \r\n 3 \r\n 9 \r\n 2500 \r\n 3 \r\n 0 \r\n"));
    // Each Captions toggle saves at once, and two toggles restore the exact bytes.
    m.mainForm().mnuCaptions->trigger();
    QCOMPARE(h.readSettings(), QByteArray(" 0 \r\n 0 \r\n 3 \r\n 9 \r\n 2500 \r\n 3 \r\n 0 \r\n"));
    m.mainForm().mnuCaptions->trigger();
    QCOMPARE(h.readSettings(), before);
}

// Numbers 1 - 10 forces its order; the teacher's Shuffle must survive any save
// made while it is loaded, and come back with the next topic.
void TestSettings::anOrderedTopicKeepsTheTeachersShuffle() {
    Harness h;
    // List positions passed to the chooser's FileTitle handlers.
    constexpr int Numbers1 = 2, Pets = 0;
    Program &m = h.startWithTopic(Numbers1, 10, 0, "-1\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
    QCOMPARE(m.TopicCode, QStringLiteral("Numbers1"));
    // The ordered topic turns Shuffle off in memory and on the menu, yet the file still holds the
    // teacher's -1.
    QVERIFY(!m.ShuffleOn && !m.mainForm().mnuShuffle->isChecked());
    const QByteArray before = h.readSettings();
    QVERIFY(before.startsWith("-1 \r\n"));
    // A save while the topic is loaded writes Captions off but keeps the stored Shuffle -1, not
    // the topic's forced off.
    m.mainForm().mnuCaptions->trigger();
    QVERIFY(h.readSettings().startsWith("-1 \r\n 0 \r\n"));
    m.mainForm().mnuCaptions->trigger();
    QCOMPARE(h.readSettings(), before);

    h.writeTopic(QStringLiteral("Pets"), 9);
    m.mainForm().mnuTopic_Click();
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    // Leaving the ordered topic brings the teacher's Shuffle back, in memory and on the menu.
    QVERIFY(m.ShuffleOn && m.mainForm().mnuShuffle->isChecked());

    // Shuffle switched off by the teacher in an ordered topic is the teacher's.
    h.writeTopic(QStringLiteral("Numbers1"), 10);
    m.mainForm().mnuTopic_Click();
    m.topicChooser().FileTitle_DblClick(Numbers1);
    // Two toggles from the forced off end off again; because the teacher made that change, the
    // file now stores 0.
    m.mainForm().mnuShuffle->trigger();
    m.mainForm().mnuShuffle->trigger();
    QVERIFY(!m.ShuffleOn);
    QVERIFY(h.readSettings().startsWith(" 0 \r\n"));
}

// "Les gens" lowers the Snap picture count to its eight words; a save made while
// it is loaded (or after a Snap game on it) keeps the teacher's nine, which the
// next topic takes again.
void TestSettings::aSmallTopicKeepsTheTeachersSnapPictures() {
    Harness h;
    const int people = topicIndexOfCode("People"), pets = topicIndexOfCode("Pets");
    Program &m = h.startWithTopic(people, 8, 0, "-1\r\n-1\r\n5\r\n9\r\n1500\r\n1\r\n0\r\n");
    QCOMPARE(m.TopicCode, QStringLiteral("People"));
    // The stored 9 Snap pictures drop to 8 while this topic is loaded.
    QCOMPARE(m.SnapPictures, 8);
    // Expected after the Captions toggle: the teacher's 9 Snap pictures, not 8, and scene 2
    // because Main moved on from the stored 1.
    const QByteArray teachers("-1 \r\n 0 \r\n 5 \r\n 9 \r\n 1500 \r\n 2 \r\n 0 \r\n");
    m.mainForm().mnuCaptions->trigger();
    QCOMPARE(h.readSettings(), teachers);

    h.writeTopic(QStringLiteral("Pets"), 9);
    m.mainForm().mnuTopic_Click();
    m.topicChooser().FileTitle_DblClick(pets);
    QCOMPARE(m.TopicCode, QStringLiteral("Pets"));
    // The next topic takes the teacher's 9 again.
    QCOMPARE(m.SnapPictures, 9);
    m.mainForm().mnuShuffle->trigger();
    // The Shuffle toggle saves Shuffle 0 and keeps the earlier Captions 0.
    QCOMPARE(h.readSettings(), QByteArray(" 0 \r\n 0 \r\n 5 \r\n 9 \r\n 1500 \r\n 2 \r\n 0 \r\n"));
}

// A save killed before its rename leaves "winlb.dat.<pid>.tmp"; the next save
// removes those of ended processes and nothing else.
void TestSettings::aSaveRemovesTheTemporariesOfEndedSaves() {
    // Two sleep processes give one pid that is running and one that has ended after being killed,
    // used to name the temporaries.
    QProcess running, ended;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ended.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(running.waitForStarted(5000) && ended.waitForStarted(5000));
    const qint64 livePid = running.processId(), deadPid = ended.processId();
    ended.kill();
    QVERIFY(ended.waitForFinished(5000));

    Harness h;
    const QString stale = QStringLiteral("winlb.dat.%1.tmp").arg(deadPid);
    // A temporary named with this process's pid is removed as well, as the expected list shows.
    const QString ownStale = QStringLiteral("winlb.dat.%1.tmp").arg(QCoreApplication::applicationPid());
    const QString live = QStringLiteral("winlb.dat.%1.tmp").arg(livePid);
    // Not temporaries of this file: left alone whoever made them.
    const QStringList others{QStringLiteral("winlb.dat.bak"), QStringLiteral("winlb.dat.12x.tmp"),
                             QStringLiteral("winlb.dat..tmp"), QStringLiteral("WINLB.DAT.%1.tmp").arg(deadPid),
                             QStringLiteral("other.%1.tmp").arg(deadPid)};
    // Each of these files holds one record, so none is empty.
    for (const QString &name : QStringList{stale, ownStale, live} + others) {
        QFile f(h.settingsFolder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("-1 \r\n");
    }
    h.make().SaveSettings();
    // The two settings files, the running pid's temporary and the five unrelated names remain; the
    // ended pid's and this process's temporaries are gone.
    QStringList expected = QStringList{QStringLiteral("lirabel.ini"), QStringLiteral("winlb.dat"), live} + others;
    expected.sort();
    QCOMPARE(QDir(h.settingsFolder()).entryList(QDir::Files, QDir::Name), expected);
    // Defaults with scene 0 show that no stray temporary was read as the settings.
    QCOMPARE(h.readSettings(), QByteArray("-1 \r\n-1 \r\n 5 \r\n 7 \r\n 1500 \r\n 0 \r\n 0 \r\n"));
    // Ends the sleeper that was kept alive for the running pid.
    running.kill();
    running.waitForFinished(5000);
}

// The newer options live in lirabel.ini beside winlb.dat, which keeps its seven
// lines for older copies of the program.
void TestSettings::optionsBesideTheSettingsFile_data() {
    QTest::addColumn<QByteArray>("file"); // "<missing>" for no file, "<link>" for a link to a good one
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<bool>("scanning");
    QTest::newRow("missing: the defaults") << QByteArray("<missing>") << false << true << false;
    // Keys that are present override the defaults (fit off, name first on, scanning off); a
    // missing key keeps its default.
    QTest::newRow("written form") << QByteArray("[Options]\nFitToScreen=1\nNameActivityFirst=0\n") << true << false
                                  << false;
    QTest::newRow("switch scanning") << QByteArray("[Options]\nFitToScreen=0\nSwitchScanning=1\n") << false << true
                                     << true;
    // Spaces around names and values, and CR LF line ends, are tolerated.
    QTest::newRow("spaces and CR LF") << QByteArray("[Options]\r\n FitToScreen = 1 \r\n") << true << true << false;
    // Exact-case names with value 0 or 1 are the only ones read; yes, 2, on, the lowercase name,
    // unknown names and an empty name are ignored.
    QTest::newRow("values other than 0 and 1, unknown names")
        << QByteArray("FitToScreen=yes\nNameActivityFirst=2\nfittoscreen=1\nOther=1\n=1\nSwitchScanning=on\n") << false
        << true << false;
    // A symbolic link to a good file is not read, so all three keep their defaults.
    QTest::newRow("a link is not followed") << QByteArray("<link>") << false << true << false;
}

void TestSettings::optionsBesideTheSettingsFile() {
    QFETCH(QByteArray, file);
    QFETCH(bool, fit);
    QFETCH(bool, nameFirst);
    QFETCH(bool, scanning);
    Harness h;
    // A full winlb.dat, so LoadSettings returns true whatever lirabel.ini holds.
    h.writeSettings("-1 \r\n 0 \r\n 4 \r\n 8 \r\n 2000 \r\n 2 \r\n-1 \r\n");
    const QString ini = h.settingsFolder() + QStringLiteral("/lirabel.ini");
    if (file == "<link>") {
        const QString elsewhere = h.appFolder() + QStringLiteral("/elsewhere.ini");
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("FitToScreen=1\nNameActivityFirst=0\n");
        target.close();
        QVERIFY(QFile::link(elsewhere, ini));
    } else if (file != "<missing>") {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    Program &m = h.make();
    QVERIFY(m.LoadSettings());
    QCOMPARE(m.FitToScreen, fit);
    QCOMPARE(m.NameActivityFirst, nameFirst);
    QCOMPARE(m.SwitchScanning, scanning);
    QCOMPARE(m.PuzzlePieces, 4); // winlb.dat is read as before

    // A save writes both; winlb.dat keeps its seven lines.
    m.FitToScreen = !fit;
    QVERIFY(m.SaveSettings());
    QCOMPARE(h.readSettings(), QByteArray("-1 \r\n 0 \r\n 4 \r\n 8 \r\n 2000 \r\n 2 \r\n-1 \r\n"));
    QFile saved(ini);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The ini is written whole: the section header, the three options, and SchoolClass=0.
    QCOMPARE(saved.readAll(), QByteArray("[Options]\nFitToScreen=") + (fit ? "0" : "1") +
                                  "\nNameActivityFirst=" + (nameFirst ? "1" : "0") +
                                  "\nSwitchScanning=" + (scanning ? "1" : "0") + "\nSchoolClass=0\n");
    // And read back as saved.
    m.FitToScreen = fit;
    m.SwitchScanning = !scanning;
    QVERIFY(m.LoadSettings());
    QCOMPARE(m.FitToScreen, !fit);
    QCOMPARE(m.SwitchScanning, scanning);
    // Saved in place of a link, never through it.
    if (file == "<link>") {
        QFile target(h.appFolder() + QStringLiteral("/elsewhere.ini"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        // The link's target keeps its bytes: the save replaced the link instead of writing through
        // it.
        QCOMPARE(target.readAll(), QByteArray("FitToScreen=1\nNameActivityFirst=0\n"));
    }
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
