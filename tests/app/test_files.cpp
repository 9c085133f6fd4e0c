#include <QBuffer>
#include <QtTest>
#include <sys/stat.h>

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
    void linkedSound();
    void pictureRule();
    void namesDifferingInCase();
    void pictureFiles_data();
    void pictureFiles();
    void contentThatIsNotAFileInside_data();
    void contentThatIsNotAFileInside();
};

void TestFiles::soundDelay_data() {
    QTest::addColumn<qint64>("bytes"); // -1: no file
    QTest::addColumn<double>("divisor");
    QTest::addColumn<int>("ms");
    QTest::newRow("90000 / 45") << qint64(90000) << 45.0 << 2000;
    QTest::newRow("90023 / 45 rounds up") << qint64(90023) << 45.0 << 2001;
    QTest::newRow("half goes to even, down") << qint64(75) << 30.0 << 2; // 2.5
    QTest::newRow("half goes to even, up") << qint64(105) << 30.0 << 4;  // 3.5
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

// The installed pack keeps one copy of a recording that several names share, the
// others being symbolic links to it: they play and wait as the copy does.
void TestFiles::linkedSound() {
    Harness h;
    h.writeSound(QStringLiteral("Pets/Pets0.wav"), 9000);
    QDir().mkpath(h.appFolder() + QStringLiteral("/Sounds/Farm"));
    QVERIFY(QFile::link(QStringLiteral("../Pets/Pets0.wav"), h.appFolder() + QStringLiteral("/Sounds/Farm/Farm3.wav")));
    Module1 &m = h.make();
    QCOMPARE(m.SoundDelay(QStringLiteral("Farm/Farm3.wav"), 45), 200);
    m.PlaySoundFile(QStringLiteral("farm/farm3.wav"));
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("Farm/Farm3.wav")});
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
    QVERIFY(findContentFile(h.appFolder(), QStringLiteral("Pictures/Menu/Dogs.bmp")).isEmpty());
}

void TestFiles::pictureFiles_data() {
    QTest::addColumn<QByteArray>("format"); // how the fixture is written
    QTest::addColumn<QByteArray>("damage"); // "" none, "truncate", "body"
    QTest::addColumn<bool>("shown");
    QTest::newRow("jpeg") << QByteArray("JPG") << QByteArray() << true;
    QTest::newRow("bitmap") << QByteArray("BMP") << QByteArray() << true;
    QTest::newRow("png under a .jpg name") << QByteArray("PNG") << QByteArray() << true;
    QTest::newRow("jpeg header then garbage") << QByteArray("JPG") << QByteArray("body") << false;
    QTest::newRow("jpeg cut after its header") << QByteArray("JPG") << QByteArray("truncate") << false;
}

void TestFiles::pictureFiles() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, damage);
    QFETCH(bool, shown);
    Harness h;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, format.constData(), 95));
    if (damage == "body")
        bytes = bytes.left(4) + QByteArray(4000, '\x5a');
    else if (damage == "truncate")
        bytes = bytes.left(20);
    h.writeFile(QStringLiteral("Pictures/Pets/Pets0.jpg"), bytes);
    const QPixmap p = h.make().LoadPicture(h.appFolder() + QStringLiteral("/Pictures/Pets/Pets0.bmp"));
    QCOMPARE(!p.isNull(), shown);
    if (shown) {
        QCOMPARE(p.size(), QSize(40, 30));
        const QColor c = p.toImage().pixelColor(20, 15);
        QVERIFY2(qAbs(c.red() - 200) < 8 && qAbs(c.green() - 40) < 8 && qAbs(c.blue() - 10) < 8, qPrintable(c.name()));
    }
}

// A FIFO, a folder or a link leading out of the content where a sound or a
// picture should be: nothing is played or shown, and each call returns (a FIFO
// opened for reading would wait for a writer for good).
void TestFiles::contentThatIsNotAFileInside_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link leading out") << "link";
}

void TestFiles::contentThatIsNotAFileInside() {
    QFETCH(QString, kind);
    Harness h;
    QTemporaryDir elsewhere;
    h.writeSound(QStringLiteral("Pets/Pets1.wav"), 100);
    h.writePicture(QStringLiteral("Pictures/Pets/Pets1.jpg"), 30, 20);
    const QString sound = h.appFolder() + QStringLiteral("/Sounds/Pets/Pets0.wav");
    const QString picture = h.appFolder() + QStringLiteral("/Pictures/Pets/Pets0.jpg");
    for (const QString &path : {sound, picture}) {
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // The content's own good files, reached from outside it.
            const QString target = elsewhere.path() + QLatin1Char('/') + QFileInfo(path).fileName();
            QVERIFY(QFile::copy(QString(path).replace(QLatin1Char('0'), QLatin1Char('1')), target));
            QVERIFY(QFile::link(target, path));
        }
    }
    Module1 &m = h.make();
    m.PlaySoundFile(QStringLiteral("Pets/Pets0.wav"));
    m.PlaySoundFile(QStringLiteral("pets/PETS0.WAV"));
    QVERIFY(h.sound.played.isEmpty());
    QCOMPARE(m.SoundDelay(QStringLiteral("Pets/Pets0.wav"), 45), 500);
    QVERIFY(m.LoadPicture(m.PicturesPath + QStringLiteral("Pets/Pets0.bmp")).isNull());
    QVERIFY(m.LoadPictureExact(picture).isNull());
    // The good ones beside them still play and show.
    m.PlaySoundFile(QStringLiteral("Pets/Pets1.wav"));
    QCOMPARE(h.sound.played.size(), 1);
    QVERIFY(!m.LoadPicture(m.PicturesPath + QStringLiteral("Pets/Pets1.bmp")).isNull());
}

QTEST_MAIN(TestFiles)
#include "test_files.moc"
