// Checking a content folder: one line per fault, naming the topic, the file and
// the fault, and an exit code that says whether the folder is fit to use.

#include "checker.h"
#include "contentformat/names.h"
#include "loudness.h"
#include "topics/catalogue.h"

#include <sndfile.h>

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>

using namespace lirabel;
using namespace lirabel::content;

namespace {

// A picture of a word's box size, different for every seed: blocks of random
// colours, so that any two differ and every part of it has something on it,
// and noisy enough that most of the file is picture data, so a cut falls there.
QByteArray jpeg(quint32 seed = 7, QSize size = {250, 177}) {
    // The picture is filled in 6 x 6 blocks. Each block takes one colour from the seeded
    // generator, so the same seed always gives the same bytes and another seed gives another
    // picture.
    QImage img(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    // Both loops step by 6 and the inner bounds clip the last block. At the default 250 x 177, the
    // last column of blocks starts at x 246 and is 4 pixels wide, and the last row starts at y 174
    // and is 3 pixels tall.
    for (int y = 0; y < img.height(); y += 6)
        for (int x = 0; x < img.width(); x += 6) {
            // ORing in 0xFF000000 sets the alpha byte of the ARGB QRgb to fully opaque, so the
            // generated colour is drawn as it is.
            const QRgb c = rng.generate() | 0xFF000000;
            // About one pixel in eight (bounded(8) == 0) takes a fresh random colour instead of
            // the block's. This noise is what keeps the JPEG large and mostly picture data.
            for (int dy = 0; dy < 6 && y + dy < img.height(); ++dy)
                for (int dx = 0; dx < 6 && x + dx < img.width(); ++dx)
                    img.setPixel(x + dx, y + dy, (rng.bounded(8) == 0) ? rng.generate() | 0xFF000000 : c);
        }
    // The JPEG is encoded at quality 85 straight into memory, and the bytes are written out later
    // by put().
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

// Fixtures live under CONTENT_FIXTURES/check/. A missing one ends the whole run through qFatal,
// because the rows that use it could not mean anything without it.
QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(CONTENT_FIXTURES "/check/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// A 16 x 16 solid yellow BMP, written wherever the folder needs a bitmap: the scenes and the
// stucco picture.
QByteArray bmp() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Half a second of a tone at `lufs`, the voices' loudness unless told.
QByteArray wav(int rate, int channels, double lufs = VoiceLoudness) {
    // libsndfile writes to a path, so the tone goes through a file in a temporary folder, which is
    // deleted when the function returns, after its bytes have been read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.wav"));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // Half a second of frames: at 22050 Hz that is 11025 frames. The sample count is frames times
    // channels.
    const int frames = rate / 2;
    // Samples are interleaved. i / channels is the frame index, so every channel of a frame gets
    // the same value of the 440 Hz sine.
    auto tone = [&](double amplitude) {
        std::vector<short> s(std::size_t(frames * channels));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = short(amplitude * std::sin(double(i / std::size_t(channels)) * 2 * 3.14159265 * 440 / rate));
        return s;
    };
    // The tone is measured once at amplitude 8000, then rescaled by the gap in dB turned into an
    // amplitude factor. If it measured -20 LUFS and -18 is wanted, the factor is 10^(2/20), about
    // 1.26, giving an amplitude near 10070.
    const double at = *integratedLoudness(tone(8000).data(), std::size_t(frames), rate, channels);
    const std::vector<short> samples = tone(8000 * std::pow(10.0, (lufs - at) / 20));
    sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

// Parent folders are made first. A failed open or a short write ends the run, so no test ever runs
// against a half-written folder.
void put(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The layout is the word count on its own line, one quoted pair per word, then the sentence count
// and one quoted pair per sentence, all with CRLF endings. For example, topicFile(2, 0) gives "2",
// two pair lines, and "0".
QByteArray topicFile(int words, int sentences) {
    QByteArray t = QByteArray::number(words) + "\r\n";
    for (int i = 0; i < words; ++i)
        t += "\"le " + QByteArray::number(i) + "\",\"un " + QByteArray::number(i) + "\"\r\n";
    t += QByteArray::number(sentences) + "\r\n";
    for (int s = 0; s < sentences; ++s)
        t += "\"Voici " + QByteArray::number(s) + ".\",\"O\xF9 est " + QByteArray::number(s) + " ?\"\r\n";
    return t;
}

// A complete folder: Pets with 9 words and 4 sentences, every other topic with 7
// words and none; every sound and picture tiny but sound.
void makeFitFolder(const QString &root) {
    // One menu picture, one voice-level sound and one music-level sound are shared by many files.
    // seed starts at 100, so each word picture, made from jpeg(++seed), differs from every other
    // and from pic's seed 7.
    const QByteArray pic = jpeg(), snd = wav(22050, 1), music = wav(22050, 1, MusicLoudness);
    quint32 seed = 100;
    // Pads a word index to two digits: 3 becomes "03" and 12 stays "12".
    auto two = [](int i) { return QString::number(i).rightJustified(2, QLatin1Char('0')); };
    for (int t = 0; t < TopicCount; ++t) {
        const QString c = QString::fromUtf8(Topics[t].code);
        // Pets alone gets 9 words and 4 sentences; every other topic gets 7 words and no
        // sentences.
        const int words = c == QLatin1String("Pets") ? 9 : 7, sentences = c == QLatin1String("Pets") ? 4 : 0;
        put(root + QStringLiteral("/Data/") + c + QStringLiteral(".txt"), topicFile(words, sentences));
        put(root + QStringLiteral("/Pictures/Menu/") + c + QStringLiteral(".jpg"), pic);
        // Menu title sounds are numbered by the topic's position in Topics, not by its code.
        put(root + QStringLiteral("/Sounds/Menu/Title") + QString::number(t) + QStringLiteral(".wav"), snd);
        const QString p = root + QStringLiteral("/Pictures/") + c + QLatin1Char('/') + c;
        const QString s = root + QStringLiteral("/Sounds/") + c + QLatin1Char('/') + c;
        // For word i, the loop writes the picture, the plain sound and four form sounds named form
        // then two-digit index. Word 5, form 3 of Pets gives Sounds/Pets/Pets305.wav, and word 8
        // gives Pictures/Pets/Pets8a.jpg. Only topics above 8 words, here only Pets, get the "a"
        // picture.
        for (int i = 0; i < words; ++i) {
            put(p + QString::number(i) + QStringLiteral(".jpg"), jpeg(++seed));
            if (words > 8)
                put(p + QString::number(i) + QStringLiteral("a.jpg"), pic);
            put(s + QString::number(i) + QStringLiteral(".wav"), snd);
            for (const char *form : {"1", "2", "3", "4"})
                put(s + QLatin1String(form) + two(i) + QStringLiteral(".wav"), snd);
        }
        // Sentence i gets a picture and two sounds prefixed "2" and "3". Pets sentence 0 gives
        // Pets20.jpg, Pets20.wav and Pets30.wav.
        for (int i = 0; i < sentences; ++i) {
            put(p + QStringLiteral("2") + QString::number(i) + QStringLiteral(".jpg"), pic);
            put(s + QStringLiteral("2") + QString::number(i) + QStringLiteral(".wav"), snd);
            put(s + QStringLiteral("3") + QString::number(i) + QStringLiteral(".wav"), snd);
        }
    }
    for (int n = 1; n <= 6; ++n)
        put(root + QStringLiteral("/Pictures/Scene%1.bmp").arg(n), bmp());
    for (const char *f : {"start.jpg", "pause.jpg", "blue.jpg"})
        put(root + QStringLiteral("/Pictures/") + QLatin1String(f), pic);
    put(root + QStringLiteral("/Pictures/santa fe stucco.bmp"), bmp());
    // The general sounds are written at the voices' loudness.
    for (const char *n : {"gen101", "gen102", "gen103", "gen104", "gen105", "gen106", "gen107", "gen108", "gen109",
                          "gen110", "gen001", "gen002", "gen001a", "gen002a", "FG001", "FG003"})
        put(root + QStringLiteral("/Sounds/") + QLatin1String(n) + QStringLiteral(".wav"), snd);
    // The tunes and effect sounds are written at MusicLoudness.
    for (const char *n : {"Music1", "Music2", "Music3", "Music4", "success", "dingdong", "uhu", "complete"})
        put(root + QStringLiteral("/Sounds/") + QLatin1String(n) + QStringLiteral(".wav"), music);
    // What the teachers' window lists; no row below damages this sound.
    put(root + QStringLiteral("/said/topic-Pets.txt"), "Sounds/Pets/Pets1.wav\tun chien\n");
}

// What --check prints without --strict, and its exit code without and with it.
struct Check {
    // The report's fault lines come first, then the verdict line, so a fit folder gives exactly
    // one line. The codes stay -1 until check() fills them.
    QStringList lines;
    int code = -1, strictCode = -1;
};

// The same report is judged twice, once without and once with strict. Each judgement maps fit to 0
// and unfit to 1, as an exit code would.
Check check(const QString &folder, const QString &against = {}) {
    const CheckReport r = checkAnyFolder(folder, against);
    return {r.lines + QStringList{verdictLine(folder, r, false)}, fitToUse(r, false) ? 0 : 1,
            fitToUse(r, true) ? 0 : 1};
}

// Sizes are compared first, so files of different lengths are never read. If either file cannot be
// opened, the result is false, so a missing target always counts as changed.
bool sameBytes(const QString &a, const QString &b) {
    QFile fa(a), fb(b);
    return fa.size() == fb.size() && fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) &&
           fa.readAll() == fb.readAll();
}

// Brings `dir` back to what `model` holds: whatever the model lacks or holds as
// another kind of thing (a link, a FIFO, a folder for a file) goes, and every file
// missing or changed is copied back. Returns false when something cannot be.
bool restore(const QString &model, const QString &dir) {
    // Hidden and system entries are listed too, so dot-files, FIFOs and links left by a damage
    // step are seen and removed.
    const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo &e : QDir(dir).entryInfoList(all)) {
        const QFileInfo m(model + QLatin1Char('/') + e.fileName());
        // isFile and isDir follow links, so links are ruled out first. A link, even to a folder,
        // goes through QFile::remove and so deletes only the link, never recurses into its target.
        const bool same = !e.isSymLink() && m.exists() && ((e.isDir() && m.isDir()) || (e.isFile() && m.isFile()));
        if (!same &&
            !(e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath())))
            return false;
    }
    // Model folders are created and restored recursively. A file whose bytes differ is removed and
    // then copied, because QFile::copy does not overwrite. The remove's own result is dropped by
    // the comma operator, since it fails when nothing is there.
    for (const QFileInfo &m : QDir(model).entryInfoList(all)) {
        const QString there = dir + QLatin1Char('/') + m.fileName();
        if (m.isDir()) {
            if (!QDir().mkpath(there) || !restore(m.filePath(), there))
                return false;
        } else if (!sameBytes(m.filePath(), there) && !(QFile::remove(there), QFile::copy(m.filePath(), there)))
            return false;
    }
    return true;
}
} // namespace

// tmp holds both the pristine fit folder and the working root, and both go when the test object
// does.
class TestCheck : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // fit is built once and never damaged; root is the copy each row damages.
    QString root, fit;

    // Keeps the given share of the file's bytes: 0.8 of a 10000-byte file leaves 8000. A failing
    // QVERIFY here returns from this helper only, but the failure is still recorded.
    void truncate(const QString &rel, double keep) {
        QFile f(root + QLatin1Char('/') + rel);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(qint64(double(f.size()) * keep)));
    }

private slots:
    // The fit folder is made once; each test damages its copy and the damage is
    // undone after it.
    void initTestCase() {
        // A damaged JPEG is one line of the report; the decoder's own complaints
        // would only repeat it.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
        // root does not exist yet, so the first restore creates all of it from fit.
        fit = tmp.path() + QStringLiteral("/fit");
        root = tmp.path() + QStringLiteral("/content");
        makeFitFolder(fit);
        QVERIFY(restore(fit, root));
    }

    // QtTest calls cleanup after every test function and every data row. Each row therefore starts
    // from an exact copy of fit, with any FIFO, link or stray folder from the last damage removed.
    void cleanup() { QVERIFY(restore(fit, root)); }

    // An undamaged folder gives only the verdict line, and is fit even under strict.
    void aCompleteFolderIsFit() {
        const Check c = check(root);
        QCOMPARE(c.lines.size(), 1);
        QVERIFY2(c.lines[0].endsWith(QLatin1String("0 fault(s), 0 warning(s): fit to use")), qPrintable(c.lines[0]));
        QCOMPARE(c.strictCode, 0);
    }

    // damage is a verb, then a path relative to root. line is the start of the expected first
    // report line, empty when nothing is wrong. A warning shows as code 0 and strictCode 1; a
    // fault is 1 in both.
    void eachFaultIsOneLineNamingTopicFileAndFault_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");       // without --strict
        QTest::addColumn<int>("strictCode"); // with it
        // Form 3 of word 5, as makeFitFolder names it.
        QTest::newRow("missing sound") << "rm Sounds/Pets/Pets305.wav"
                                       << "Pets: Sounds/Pets/Pets305.wav: missing" << 1 << 1;
        QTest::newRow("truncated picture")
            << "cut Pictures/Pets/Pets3.jpg"
            << "Pets: Pictures/Pets/Pets3.jpg: truncated (no end-of-image mark)" << 1 << 1;
        // Thirteen is not among the word counts the message names, so the whole topic file is
        // refused.
        QTest::newRow("13-word topic") << "13 words"
                                       << "Pets: Data/Pets.txt: 13 words: the program lays out 7, 8, 9, 10 or 12" << 1
                                       << 1;
        QTest::newRow("44100 Hz stereo sound") << "stereo Sounds/Pets/Pets0.wav"
                                               << "Pets: Sounds/Pets/Pets0.wav: warning: 44100 Hz, 2 channel(s), "
                                                  "16-bit PCM: not PCM 22050 Hz 16-bit mono, so the "
                                                  "program's waits for it will be wrong"
                                               << 0 << 1;
        QTest::newRow("truncated sound") << "cut Sounds/gen101.wav"
                                         << "general: Sounds/gen101.wav: truncated" << 1 << 1;
        QTest::newRow("not a sound") << "garbage Sounds/Zoo/Zoo3.wav"
                                     << "Zoo: Sounds/Zoo/Zoo3.wav: cannot be decoded" << 1 << 1;
        QTest::newRow("missing topic file") << "rm Data/Zoo.txt"
                                            << "Zoo: Data/Zoo.txt: missing" << 1 << 1;
        QTest::newRow("Memory picture of a 9-word topic")
            << "rm Pictures/Pets/Pets8a.jpg"
            << "Pets: Pictures/Pets/Pets8a.jpg: missing (and no .bmp either)" << 1 << 1;
        QTest::newRow("definite question of a topic whose Puzzle asks it")
            << "rm Sounds/Pets/Pets400.wav"
            << "Pets: Sounds/Pets/Pets400.wav: missing" << 1 << 1;
        // The empty line means only the verdict is expected and the folder stays fit.
        QTest::newRow("definite question no activity asks") << "rm Sounds/Numbers1/Numbers1400.wav"
                                                            << "" << 0 << 0;
        QTest::newRow("names in another case") << "case"
                                               << "" << 0 << 0;
        QTest::newRow("damaged bitmap beside a good JPEG")
            << "garbage Pictures/Pets/Pets3.bmp"
            << "Pets: Pictures/Pets/Pets3.bmp: warning: cannot be decoded" << 0 << 1;
        QTest::newRow("scene as JPEG only") << "scene jpg"
                                            << "general: Pictures/Scene1.bmp: missing" << 1 << 1;
        // The papa and the frère of the first classroom run: a child could not
        // tell them apart through the Puzzle's pieces.
        QTest::newRow("near-identical pictures")
            << "alike Pictures/Family/Family3.jpg"
            << "Family: Pictures/Family/Family3.jpg: warning: through the Puzzle's pieces looks almost the same as "
               "Family0.jpg"
            << 0 << 1;
        QTest::newRow("voice made 8 dB louder")
            << "loud Sounds/Pets/Pets301.wav"
            << "Pets: Sounds/Pets/Pets301.wav: warning: loudness -10.3 LUFS, 7.7 LU above the voices' -18 LUFS" << 0
            << 1;
        // What the program refuses to read or to follow is named for what it is.
        QTest::newRow("FIFO as a topic file") << "fifo Data/Zoo.txt"
                                              << "Zoo: Data/Zoo.txt: is a FIFO" << 1 << 1;
        QTest::newRow("FIFO as a sound") << "fifo Sounds/Pets/Pets0.wav"
                                         << "Pets: Sounds/Pets/Pets0.wav: is a FIFO" << 1 << 1;
        QTest::newRow("FIFO as a picture") << "fifo Pictures/Pets/Pets3.jpg"
                                           << "Pets: Pictures/Pets/Pets3.jpg: is a FIFO" << 1 << 1;
        QTest::newRow("folder as a sound") << "folder Sounds/gen101.wav"
                                           << "general: Sounds/gen101.wav: is a folder" << 1 << 1;
        QTest::newRow("sound linked from outside")
            << "link-out Sounds/Pets/Pets0.wav"
            << "Pets: Sounds/Pets/Pets0.wav: leads out of the folder through a link" << 1 << 1;
        // The target is written as the second entry of the said list, after a valid first one, so
        // only the named entry is reported.
        QTest::newRow("said list name climbing out")
            << "said Sounds/Pets/../../../../../../Documents/notes.txt"
            << "said: said/topic-Pets.txt: \"Sounds/Pets/../../../../../../Documents/notes.txt\" "
               "climbs out of Sounds/ (\"..\")"
            << 1 << 1;
        QTest::newRow("said list absolute name")
            << "said Sounds//etc/passwd"
            << "said: said/topic-Pets.txt: \"Sounds//etc/passwd\" is an absolute name" << 1 << 1;
        QTest::newRow("said list name through a link")
            << "said Sounds/Outside/notes.wav"
            << "said: said/topic-Pets.txt: \"Sounds/Outside/notes.wav\" leads out of Sounds/ "
               "through a link"
            << 1 << 1;
        QTest::newRow("said list as a FIFO") << "fifo said/topic-Pets.txt"
                                             << "said: said/topic-Pets.txt: is a FIFO" << 1 << 1;
        QTest::newRow("said lists missing") << "rm-folder said"
                                            << "said: said/: warning: is missing: the teachers' window" << 0 << 1;
        // A picture's sharp copy, for a page fitted to a large screen, is taken
        // only at exactly twice its size; a folder without any is fit.
        QTest::newRow("sharp copy at twice the size") << "sharp Pictures/Pets/Pets3@2x.jpg"
                                                      << "" << 0 << 0;
        // A 1.6 scale of 250 x 177 gives 400 x 283, as the expected line says, where 2.0 would
        // give 500 x 354.
        QTest::newRow("sharp copy of another size")
            << "sharp-size Pictures/Pets/Pets3@2x.jpg"
            << "Pets: Pictures/Pets/Pets3@2x.jpg: warning: is 400 x 283, not twice Pets3.jpg's 250 x 177: the "
               "program shows Pets3.jpg enlarged instead"
            << 0 << 1;
        QTest::newRow("sharp copy cut off")
            << "sharp-cut Pictures/Menu/Zoo@2x.jpg"
            << "Zoo: Pictures/Menu/Zoo@2x.jpg: truncated (no end-of-image mark)" << 1 << 1;
        QTest::newRow("sharp copy as a FIFO") << "fifo Pictures/Pets/Pets8a@2x.jpg"
                                              << "Pets: Pictures/Pets/Pets8a@2x.jpg: is a FIFO" << 1 << 1;
        // The faces of a class's children: none at all is fit, but not some.
        QTest::newRow("every face") << "faces -"
                                    << "" << 0 << 0;
        QTest::newRow("a face missing") << "faces Pictures/Faces/face07.jpg"
                                        << "faces: Pictures/Faces/face07.jpg: missing (and no .bmp either)" << 1 << 1;
        // Music2 is rewritten at the voices' -18 LUFS, 3 LU above the tunes' -21.
        QTest::newRow("tune as loud as the voices")
            << "voice-level Sounds/Music2.wav"
            << "general: Sounds/Music2.wav: warning: loudness -18.0 LUFS, 3.0 LU above the tunes' -21 LUFS" << 0 << 1;
    }

    void eachFaultIsOneLineNamingTopicFileAndFault() {
        QFETCH(QString, damage);
        QFETCH(QString, line);
        QFETCH(int, code);
        QFETCH(int, strictCode);
        // Everything after the first space is the target. For "13 words" that is "words", which no
        // branch uses; for "faces -" it is "-".
        const QString target = damage.section(QLatin1Char(' '), 1);
        const QString path = root + QLatin1Char('/') + target;
        // The outside folder sits beside root, not inside it, so a link to it leads out of the
        // content folder. mkpath succeeds when the folder is already there.
        const QString outside = tmp.path() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        if (damage.startsWith(QLatin1String("fifo "))) {
            QFile::remove(path);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (damage.startsWith(QLatin1String("folder "))) {
            // The file is swapped for an empty folder with the same name.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else if (damage.startsWith(QLatin1String("link-out "))) {
            // The real sound moves to outside and a link takes its place. Any away.wav left by an
            // earlier row is removed first, because QFile::rename will not overwrite and cleanup
            // never touches outside.
            const QString away = outside + QStringLiteral("/away.wav");
            QFile::remove(away);
            QVERIFY(QFile::rename(path, away));
            QVERIFY(QFile::link(away, path));
        } else if (damage.startsWith(QLatin1String("said "))) {
            // Sounds/Outside becomes a link to the outside folder, so "Sounds/Outside/notes.wav"
            // stays inside Sounds/ by name but leaves it on disk.
            QVERIFY(QFile::link(outside, root + QStringLiteral("/Sounds/Outside")));
            put(root + QStringLiteral("/said/topic-Pets.txt"),
                "Sounds/Pets/Pets0.wav\tun chat\n" + target.toUtf8() + "\tun chat\n");
        } else if (damage.startsWith(QLatin1String("rm-folder ")))
            QVERIFY(QDir(path).removeRecursively());
        else if (damage.startsWith(QLatin1String("rm ")))
            QVERIFY(QFile::remove(path));
        else if (damage.startsWith(QLatin1String("cut ")))
            truncate(target, 0.8);
        else if (damage.startsWith(QLatin1String("garbage ")))
            put(path, QByteArray(3000, 'x'));
        else if (damage.startsWith(QLatin1String("stereo ")))
            put(path, wav(44100, 2));
        else if (damage.startsWith(QLatin1String("loud ")))
            put(path, fixture(QStringLiteral("loud-voice.wav")));
        else if (damage.startsWith(QLatin1String("voice-level ")))
            put(path, wav(22050, 1));
        else if (damage.startsWith(QLatin1String("sharp"))) {
            // The picture it stands for, enlarged, or another picture.
            QImage own(path.left(path.size() - 7) + QStringLiteral(".jpg"));
            // The picture the copy stands for has to exist and decode before a copy of it can be
            // made.
            QVERIFY(!own.isNull());
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            // QSize times a factor rounds each side: 2.0 gives exactly twice the picture, 1.6
            // gives the wrong size.
            own.scaled(own.size() * (damage.startsWith(QLatin1String("sharp-size ")) ? 1.6 : 2.0),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(&buf, "JPG", 90);
            put(path, bytes);
            // The copy is written whole, then cut to 0.8 of its bytes.
            if (damage.startsWith(QLatin1String("sharp-cut ")))
                truncate(target, 0.8);
        } else if (damage.startsWith(QLatin1String("faces "))) {
            // Faces are numbered from 01 with two digits and get distinct seeds at 160 x 160. The
            // target is removed only after every face has been written.
            for (int n = 1; n <= lirabel::names::FaceCount; ++n)
                put(root + QStringLiteral("/Pictures/Faces/face%1.jpg").arg(n, 2, 10, QLatin1Char('0')),
                    jpeg(quint32(n), {160, 160}));
            QFile::remove(path);
        } else if (damage.startsWith(QLatin1String("alike "))) {
            // Both Family pictures are replaced by the two fixture photos.
            put(root + QStringLiteral("/Pictures/Family/Family0.jpg"), fixture(QStringLiteral("papa.jpg")));
            put(path, fixture(QStringLiteral("frere.jpg")));
        } else if (damage == QLatin1String("13 words"))
            put(root + QStringLiteral("/Data/Pets.txt"), topicFile(13, 0));
        else if (damage == QLatin1String("scene jpg"))
            QVERIFY(QFile::rename(root + QStringLiteral("/Pictures/Scene1.bmp"),
                                  root + QStringLiteral("/Pictures/Scene1.jpg")));
        else if (damage == QLatin1String("case")) {
            // The Pets sound folder, one of its files and the Pictures folder are renamed into
            // other cases. The row expects no fault.
            QVERIFY(QDir(root).rename(QStringLiteral("Sounds/Pets"), QStringLiteral("Sounds/pets")));
            QVERIFY(QFile::rename(root + QStringLiteral("/Sounds/pets/Pets0.wav"),
                                  root + QStringLiteral("/Sounds/pets/PETS0.WAV")));
            QVERIFY(QDir(root).rename(QStringLiteral("Pictures"), QStringLiteral("pictures")));
        }

        // Each row is checked against root alone, with nothing given to check against.
        const Check c = check(root);
        // These fixture pictures give more than one line, so the row only asks that one of them
        // start with the expected likeness.
        if (damage.startsWith(QLatin1String("alike "))) {
            // Their card corners are empty too: more lines, one of them the likeness.
            QVERIFY2(std::any_of(c.lines.begin(), c.lines.end(), [&](const QString &l) { return l.startsWith(line); }),
                     qPrintable(c.lines.join(QLatin1Char('\n'))));
        } else {
            // Either just the verdict, or exactly one fault or warning line followed by the
            // verdict.
            QCOMPARE(c.lines.size(), line.isEmpty() ? 1 : 2);
            if (!line.isEmpty())
                QVERIFY2(c.lines[0].startsWith(line), qPrintable(c.lines.join(QLatin1Char('\n'))));
        }
        // Both exit codes are compared for every row, so a warning row proves that strict alone
        // turns it unfit.
        QCOMPARE(c.code, code);
        QCOMPARE(c.strictCode, strictCode);
    }

    // The voices' window plays only regular files inside the voices folder: a
    // FIFO or a link leading out is named for what it is.
    void aVoicesFolderNamesWhatTheProgramDoesNotRead() {
        // The said list sits inside pack's .lirabel-content folder, while the voices being checked
        // sit in voices2, a folder of their own.
        const QString pack = tmp.path() + QStringLiteral("/pack"), voices = tmp.path() + QStringLiteral("/voices2");
        put(pack + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"),
            "Sounds/Pets/Pets0.wav\tun chat\nSounds/Pets/Pets100.wav\tun chat\nSounds/gen101.wav\tBravo !\n");
        put(tmp.path() + QStringLiteral("/elsewhere/notes.wav"), wav(22050, 1));
        QVERIFY(QDir().mkpath(voices + QStringLiteral("/Pets")));
        // Pets0.wav is a FIFO, Pets100.wav is a file link leading out, and Zoo is a folder link
        // leading out: one of each thing that gets named.
        QCOMPARE(::mkfifo(QFile::encodeName(voices + QStringLiteral("/Pets/Pets0.wav")).constData(), 0600), 0);
        QVERIFY(QFile::link(tmp.path() + QStringLiteral("/elsewhere/notes.wav"),
                            voices + QStringLiteral("/Pets/Pets100.wav")));
        QVERIFY(QFile::link(tmp.path() + QStringLiteral("/elsewhere"), voices + QStringLiteral("/Zoo")));
        const Check c = check(voices, pack);
        const QStringList expected{
            QStringLiteral("Pets: Pets/Pets0.wav: is a FIFO"),
            QStringLiteral("Pets: Pets/Pets100.wav: leads out of the folder through a link"),
            QStringLiteral("Phrases: Zoo: leads out of the folder through a link"),
        };
        // The verdict line is dropped and the rest sorted, so the comparison does not depend on
        // walk order. expected is already in sorted order.
        QStringList faults = c.lines.mid(0, c.lines.size() - 1);
        faults.sort(); // in the order the folder was walked
        QCOMPARE(faults, expected);
        // Any of these lines is a fault, so the folder is not fit even without strict.
        QCOMPARE(c.code, 1);
    }

    // A teacher's voices folder: each file stands for an item the content's said
    // lists name, plays whole, and is in the voices' format and loudness.
    void aVoicesFolderIsCheckedAgainstTheSpokenItems() {
        // The voices folder is emptied before anything is written into it.
        const QString pack = tmp.path() + QStringLiteral("/pack"), voices = tmp.path() + QStringLiteral("/voices");
        QDir(voices).removeRecursively();
        // The said list names four items but only two files are written. Items with no file are
        // not reported, as the first check shows.
        put(pack + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"),
            "Sounds/Menu/Title0.wav\tLes animaux\nSounds/Pets/Pets0.wav\tun chat\n"
            "Sounds/Pets/Pets100.wav\tun chat\nSounds/gen101.wav\tBravo !\n");
        put(voices + QStringLiteral("/Pets/Pets0.wav"), wav(22050, 1));
        put(voices + QStringLiteral("/Menu/Title0.wav"), wav(22050, 1));
        Check c = check(voices, pack);
        QCOMPARE(c.lines.size(), 1);
        QVERIFY2(c.lines[0].endsWith(QLatin1String("0 fault(s), 0 warning(s): fit to use")), qPrintable(c.lines[0]));
        QCOMPARE(c.strictCode, 0);

        // These add one file no item names (Pets9), a sound cut to half its bytes, and a general
        // sound at 44100 Hz stereo, 8 LU too loud.
        put(voices + QStringLiteral("/Pets/Pets9.wav"), wav(22050, 1));
        const QByteArray whole = wav(22050, 1);
        put(voices + QStringLiteral("/Pets/Pets100.wav"), whole.left(whole.size() / 2));
        put(voices + QStringLiteral("/gen101.wav"), wav(44100, 2, VoiceLoudness + 8));
        c = check(voices, pack);
        // Each expected line only has to start some report line. The cut and the unmatched file
        // are the faults, and format and loudness are the warnings, so the verdict counts 2 and 2.
        const QStringList expected{
            "Phrases: gen101.wav: warning: 44100 Hz, 2 channel(s), 16-bit PCM: not PCM 22050 Hz 16-bit mono",
            "Phrases: gen101.wav: warning: loudness -10.0 LUFS, 8.0 LU above the voices' -18 LUFS",
            "Pets: Pets/Pets100.wav: truncated (its data chunk says",
            "Pets: Pets/Pets9.wav: matches no spoken item of the content, so it is never played",
        };
        // The four lines plus the verdict, and nothing else.
        QCOMPARE(c.lines.size(), expected.size() + 1);
        for (const QString &line : expected)
            QVERIFY2(std::any_of(c.lines.begin(), c.lines.end(), [&](const QString &l) { return l.startsWith(line); }),
                     qPrintable(line + QStringLiteral("\nnot in:\n") + c.lines.join(QLatin1Char('\n'))));
        QVERIFY(c.lines.last().endsWith(QLatin1String("2 fault(s), 2 warning(s): NOT fit to use")));
        QCOMPARE(c.code, 1);

        // Without the said lists nothing can be matched: that is said, not guessed.
        c = check(voices, tmp.path() + QStringLiteral("/nowhere"));
        QVERIFY2(c.lines[0].contains(QLatin1String("--against")), qPrintable(c.lines.join(QLatin1Char('\n'))));
        QCOMPARE(c.code, 1);
    }
};

// The checker runs as the content tool runs it, with a GUI application for its drawing.
QTEST_MAIN(TestCheck)
#include "content_check.moc"
