#include <QtTest>

#include "platform/desktop.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void soundDelay_data();
    void soundDelay();
    void playSoundFile();
    void pictureRule();
    void namesDifferingInCase();
};

void TestFiles::soundDelay_data() {
    QTest::addColumn<qint64>("bytes"); // -1: no file
    QTest::addColumn<double>("divisor");
    QTest::addColumn<int>("ms");
    QTest::newRow("90000 / 45") << qint64(90000) << 45.0 << 2000;
    QTest::newRow("90023 / 45 rounds up") << qint64(90023) << 45.0 << 2001;
    QTest::newRow("half goes to even, down") << qint64(75) << 30.0 << 2;   // 2.5
    QTest::newRow("half goes to even, up") << qint64(105) << 30.0 << 4;    // 3.5
    QTest::newRow("missing file") << qint64(-1) << 45.0 << 500;
    QTest::newRow("empty file still waits") << qint64(0) << 45.0 << 1;
    QTest::newRow("huge file is held to 65535") << qint64(10'000'000) << 45.0 << 65535;
}

void TestFiles::soundDelay() {
    QFETCH(qint64, bytes);
    QFETCH(double, divisor);
    QFETCH(int, ms);
    Harness h;
    if (bytes >= 0)
        h.writeSound(QStringLiteral("Pets/Pets0.wav"), bytes);
    QCOMPARE(h.make().SoundDelay(QStringLiteral("Pets/Pets0.wav"), divisor), ms);
}

void TestFiles::playSoundFile() {
    Harness h;
    h.writeSound(QStringLiteral("gen101.wav"), 10);
    Module1 &m = h.make();
    m.PlaySoundFile(QStringLiteral("nothing.wav"));
    QVERIFY(h.sound.played.isEmpty());
    m.PlaySoundFile(QStringLiteral("gen101.wav"));
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("gen101.wav")});
}

void TestFiles::pictureRule() {
    Harness h;
    h.writePicture(QStringLiteral("Pictures/Pets/Pets0.jpg"), 30, 20);
    h.writePicture(QStringLiteral("Pictures/Pets/Pets1.bmp"), 40, 20);
    h.writePicture(QStringLiteral("Pictures/Pets/Pets1.jpg"), 50, 20);
    h.writeFile(QStringLiteral("Pictures/Pets/Pets2.bmp"), QByteArray(40, 'x')); // damaged bitmap
    h.writePicture(QStringLiteral("Pictures/Pets/Pets2.jpg"), 60, 20);
    h.writePicture(QStringLiteral("Pictures/Scene1.jpg"), 60, 20);
    Module1 &m = h.make();
    const QString base = m.PicturesPath + QStringLiteral("Pets/Pets");
    QCOMPARE(m.LoadPicture(base + QStringLiteral("0.bmp")).width(), 30);
    QCOMPARE(m.LoadPicture(base + QStringLiteral("1.bmp")).width(), 40);
    QCOMPARE(m.LoadPicture(base + QStringLiteral("2.bmp")).width(), 60);
    QVERIFY(m.LoadPicture(base + QStringLiteral("3.bmp")).isNull());
    // Scenes have one name only.
    QVERIFY(m.LoadPictureExact(m.PicturesPath + QStringLiteral("Scene1.bmp")).isNull());
}

void TestFiles::namesDifferingInCase() {
    Harness h;
    h.writeSound(QStringLiteral("pets/PETS0.WAV"), 4500);
    h.writePicture(QStringLiteral("Pictures/pets/PETS0.JPG"), 12, 10);
    Module1 &m = h.make();
    m.PlaySoundFile(QStringLiteral("Pets/Pets0.wav"));
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath.chopped(7) + QStringLiteral("Sounds/pets/PETS0.WAV")});
    QCOMPARE(m.SoundDelay(QStringLiteral("Pets/Pets0.wav"), 45), 100);
        QCOMPARE(m.LoadPicture(m.PicturesPath + QStringLiteral("Pets/Pets0.bmp")).width(), 12);
    QVERIFY(findContentFile(h.appFolder() + QStringLiteral("/Pictures/Menu/Dogs.bmp")).isEmpty());
}

QTEST_MAIN(TestFiles)
#include "test_files.moc"
