#include <QBuffer>
#include <QtTest>
#include <sndfile.h>
#include <sys/stat.h>
#include <vector>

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

// A sound of `frames` frames in another format than the content's, written by
// libsndfile as a recorder would.
void writeWav(const QString &path, int rate, int channels, int format, qint64 frames) {
    QDir().mkpath(QFileInfo(path).path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    QVERIFY(f);
    const std::vector<float> silence(size_t(frames * channels));
    QCOMPARE(sf_writef_float(f, silence.data(), frames), frames);
    sf_close(f);
}

void TestFiles::soundDelay_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<qint64>("bytes"); // the file's size, for the content's format
    QTest::addColumn<double>("divisor");
    QTest::addColumn<int>("ms");
    // The content's own format waits by its size, as it always has.
    QTest::newRow("90000 / 45") << QByteArray("content") << qint64(90000) << 45.0 << 2000;
    QTest::newRow("90046 / 45 rounds to nearest") << QByteArray("content") << qint64(90046) << 45.0 << 2001;
    QTest::newRow("half goes to even, down") << QByteArray("content") << qint64(90) << 36.0 << 2; // 2.5
    QTest::newRow("half goes to even, up") << QByteArray("content") << qint64(126) << 36.0 << 4;  // 3.5
    QTest::newRow("huge file is held to 65535") << QByteArray("sparse") << qint64(400'000'044) << 45.0 << 65535;
    // Other formats wait for their length: one second, whatever its rate and
    // channels, as a second of the content (44 + 44100 bytes).
    QTest::newRow("1 s at 96 kHz, 6 float channels") << QByteArray("float96k6") << qint64(0) << 45.0 << 981;
    QTest::newRow("1 s at 44.1 kHz, stereo") << QByteArray("stereo44k") << qint64(0) << 45.0 << 981;
    QTest::newRow("1 s at 8 kHz, mono") << QByteArray("mono8k") << qint64(0) << 45.0 << 981;
    // What does not decode waits as a missing file: it does not play.
    QTest::newRow("missing file") << QByteArray("none") << qint64(0) << 45.0 << 500;
    QTest::newRow("header only, no frames") << QByteArray("content") << qint64(44) << 45.0 << 500;
    QTest::newRow("zeros, not a sound") << QByteArray("zeros") << qint64(90000) << 45.0 << 500;
}

void TestFiles::soundDelay() {
    QFETCH(QByteArray, kind);
    QFETCH(qint64, bytes);
    QFETCH(double, divisor);
    QFETCH(int, ms);
    Harness h;
    const QString name = QStringLiteral("Pets/Pets0.wav");
    const QString path = h.appFolder() + QStringLiteral("/Sounds/") + name;
    if (kind == "content") {
        h.writeSound(name, bytes);
        QCOMPARE(QFileInfo(path).size(), bytes);
    } else if (kind == "sparse") {
        // A header that says so, then holes: hundreds of megabytes that cost no disk.
        h.writeSound(name, 44);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(40));
        const quint32 data = quint32(bytes - 44);
        QCOMPARE(f.write(reinterpret_cast<const char *>(&data), 4), qint64(4));
        QVERIFY(f.resize(bytes));
    } else if (kind == "float96k6") {
        writeWav(path, 96000, 6, SF_FORMAT_FLOAT, 96000);
    } else if (kind == "stereo44k") {
        writeWav(path, 44100, 2, SF_FORMAT_PCM_16, 44100);
    } else if (kind == "mono8k") {
        writeWav(path, 8000, 1, SF_FORMAT_PCM_16, 8000);
    } else if (kind == "zeros") {
        h.writeFile(QStringLiteral("Sounds/") + name, QByteArray(bytes, '\0'));
    }
    QCOMPARE(h.make().SoundDelay(name, divisor), ms);
}

void TestFiles::playSoundFile() {
    Harness h;
    h.writeSound(QStringLiteral("gen101.wav"), 10);
    Program &m = h.make();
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
    Program &m = h.make();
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
    Program &m = h.make();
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
    Program &m = h.make();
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
    Program &m = h.make();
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
