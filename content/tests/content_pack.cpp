// The pack the build generated beside the program, as the program will use it.

#include "checker.h"
#include "contentformat/names.h"
#include "pack.h"
#include "puzzleview.h"
#include "sheetreader.h"
#include "topics/catalogue.h"
#include "vocabulary.h"

#include <sndfile.h>

#include <QDirIterator>
#include <QImageReader>
#include <QtTest>

#include <sys/stat.h>

using namespace lirabel;
using namespace lirabel::content;

namespace {
// Fault messages show paths cut at PackDir's length plus one, so this must name the pack directory
// with no trailing slash, as the iterators below return paths that begin with it followed by one
// separator.
const QString PackDir = QStringLiteral(CONTENT_PACK);
// Compared against the absolute value of a 16-bit sample, so only samples above 160 out of 32767
// count as heard when the leading and trailing silence is measured.
constexpr int Heard = 160; // below about -46 dBFS a sample is silence

// The pack's copy of the vocabulary sheet, read by the same sheet reader the tests judge. When it
// cannot be opened, the reason is returned inside a sheet instead of stopping the run, so callers
// report it through their check of the sheet's error.
sheet::Sheet readVocabularySheet() {
    QFile f(PackDir + QLatin1Char('/') + VocabularySheetName);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, {}, f.fileName() + QStringLiteral(": ") + f.errorString()};
    return sheet::read(f.readAll());
}

// QImageReader::size reads only the header. A missing or unreadable file gives an invalid size,
// which then shows up as a size mismatch rather than a separate fault.
QSize pictureSize(const QString &rel) {
    QImageReader r(PackDir + QStringLiteral("/Pictures/") + rel);
    return r.size();
}
} // namespace

// Each slot checks one rule of the generated pack. Most slots gather their faults in a list and
// check it once at the end, so a single run names up to 20 faults instead of stopping at the
// first.
class TestPack : public QObject {
    Q_OBJECT

private slots:
    // The program waits for a sound for (file size / 45) ms, which is its
    // length only for PCM 22050 Hz 16-bit mono with little silence around it.
    void everySoundLastsAsLongAsTheProgramWaits() {
        // Walks every .wav below Sounds/, in subdirectories too. count then tells an ungenerated
        // pack apart from one that passes.
        QDirIterator it(PackDir + QStringLiteral("/Sounds"), {QStringLiteral("*.wav")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int count = 0;
        QStringList faults;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(PackDir.size() + 1);
            ++count;
            // The struct is zeroed because libsndfile expects the format field to be 0 when it
            // opens an ordinary file for reading, and it fills the struct from the file's header.
            SF_INFO info{};
            SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
            if (!f) {
                faults << rel + QStringLiteral(": cannot be opened");
                continue;
            }
            // One short per sample across all channels. The samples are read before the format
            // check, so a file in the wrong format is still read completely.
            std::vector<short> s(std::size_t(info.frames * info.channels));
            sf_readf_short(f, s.data(), info.frames);
            sf_close(f);
            // The whole format word is compared, container and subtype together. Any other
            // encoding, even one at the right rate, is named by its hex format code and skips the
            // timing checks.
            if (info.samplerate != 22050 || info.channels != 1 || info.format != (SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
                faults << rel + QStringLiteral(": %1 Hz, %2 channels, format %3")
                                    .arg(info.samplerate)
                                    .arg(info.channels)
                                    .arg(info.format, 0, 16);
                continue;
            }
            // At 22050 Hz there are 22.05 frames per millisecond. For example, 44100 frames gives
            // 2000 ms.
            const double spokenMs = double(info.frames) / 22.05;
            // 16-bit mono at 22050 Hz is 44.1 bytes per millisecond, so dividing the file size by
            // 45 lands close to the length. For example, 88200 data bytes give 1960 ms for a 2000
            // ms sound, before the header adds a little.
            const double waitMs = double(QFileInfo(path).size()) / 45;
            // The wait may be up to a quarter of the spoken length away from it. A 2000 ms sound
            // passes with any wait from 1500 to 2500 ms.
            if (std::abs(waitMs - spokenMs) > spokenMs * 0.25)
                faults << rel + QStringLiteral(": waits %1 ms for %2 ms").arg(waitMs).arg(spokenMs);
            // If no sample is heard, first is the end and last is the reverse end, so the silence
            // before equals the whole length. Such a file fails unless it lasts 70 to 90 ms.
            const auto first = std::find_if(s.begin(), s.end(), [](short v) { return std::abs(v) > Heard; });
            const auto last = std::find_if(s.rbegin(), s.rend(), [](short v) { return std::abs(v) > Heard; });
            // The distance from a reverse iterator counts the samples after the last heard one.
            // For example, 1764 quiet samples make 80 ms.
            const double leadMs = double(first - s.begin()) / 22.05, tailMs = double(last - s.rbegin()) / 22.05;
            // Both margins must lie between 70 and 90 ms, which is roughly 1544 to 1984 samples at
            // this rate.
            if (leadMs < 70 || leadMs > 90 || tailMs < 70 || tailMs > 90)
                faults << rel + QStringLiteral(": %1 ms of silence before, %2 ms after").arg(leadMs).arg(tailMs);
        }
        // Only the first 20 faults go into the message, which keeps it readable when a whole
        // generation went wrong.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
        // This is checked after the faults because an empty Sounds/ yields no faults at all.
        QVERIFY2(count > 24, "the pack has no sounds: was it generated?");
        qInfo("%d sounds", count);
    }

    // The caption is the text of what is heard: for every question the Quiz
    // and the Puzzle ask, the caption the program builds is the very text the
    // generator gave the voice, and so for every other sound a topic plays.
    void everySoundSaysWhatItsCaptionShows() {
        // Keys are pack-relative paths beginning with "Sounds/", which is why expect adds that
        // prefix before each lookup.
        const QHash<QString, SaidText> said = readSaidLists(PackDir);
        QVERIFY2(said.size() > 1000, "no list of what the sounds say: was the pack generated?");
        QStringList faults;
        int checked = 0;
        // Each call counts as checked, whether the sound is missing from the list or says the
        // wrong text, and the message names the role given in what.
        auto expect = [&](const QString &sound, const QString &caption, const char *what) {
            const QString key = QStringLiteral("Sounds/") + sound;
            ++checked;
            if (!said.contains(key))
                faults << QStringLiteral("%1: not in the list of what was said").arg(key);
            else if (said[key].text != caption)
                faults << QStringLiteral("%1 (%2): says '%3', caption '%4'")
                              .arg(key, QLatin1String(what), said[key].text, caption);
        };
        // Each topic's Data file is read back with readTopicFile. An empty result means no error,
        // and the captions are then built from exactly the texts the program reads.
        for (int t = 0; t < TopicCount; ++t) {
            const QString c = QString::fromUtf8(Topics[t].code);
            QFile data(PackDir + QStringLiteral("/Data/") + c + QStringLiteral(".txt"));
            QVERIFY2(data.open(QIODevice::ReadOnly), qPrintable(c));
            TopicFile tf;
            QCOMPARE(readTopicFile(data.readAll(), tf), QString());
            expect(names::titleSound(t), QString::fromUtf8(Topics[t].caption), "title");
            // The Puzzle's question and answer use form digits chosen per topic, while the Quiz
            // always uses form 3 for its question and form 1 for its wrong answer.
            const int askDigit = puzzleQuestionDigit(c), answerDigit = puzzleWordDigit(c);
            for (int i = 0; i < tf.words; ++i) {
                // Both question captions come from wordQuestionCaption, the Quiz's from the
                // indefinite form and the Puzzle's from the definite form. A change to that rule
                // fails here until the sounds are generated again.
                expect(names::formSound(c, 3, i), wordQuestionCaption(tf.indefinite[i]), "Quiz question");
                expect(names::formSound(c, askDigit, i), wordQuestionCaption(tf.definite[i]), "Puzzle question");
                expect(names::wordSound(c, i), tf.indefinite[i], "word");
                expect(names::formSound(c, 1, i), tf.indefinite[i], "Quiz wrong answer");
                // When answerDigit is 1, the Puzzle plays the Quiz's wrong-answer sound and so
                // must say the indefinite text. Otherwise it says the definite text.
                expect(names::formSound(c, answerDigit, i), answerDigit == 1 ? tf.indefinite[i] : tf.definite[i],
                       "Puzzle wrong answer");
            }
            // Sentences have no form digits: each has one statement sound and one question sound.
            for (int s = 0; s < tf.sentences; ++s) {
                expect(names::statementSound(c, s), tf.statements[s], "statement");
                expect(names::questionSound(c, s), tf.questions[s], "sentence question");
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
        qInfo("%d sounds hold their captions", checked);
    }

    // The pack ships with the program: Data, Pictures and Sounds together at
    // most 100 MB (80 before the pictures' sharp copies, some 14 MB), a file
    // linked under several names counted once.
    void thePackStaysWithinItsSize() {
        // Keyed on device and inode, so a file reached under several hard-linked names adds its
        // size once.
        QSet<QPair<quint64, quint64>> seen;
        qint64 total = 0;
        for (const char *dir : {"Data", "Pictures", "Sounds"}) {
            QDirIterator it(PackDir + QLatin1Char('/') + QLatin1String(dir), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                struct stat st {};
                // A path that cannot be stat'ed is skipped and adds nothing to the total.
                if (::stat(QFile::encodeName(path).constData(), &st) != 0)
                    continue;
                if (!seen.contains({quint64(st.st_dev), quint64(st.st_ino)})) {
                    seen.insert({quint64(st.st_dev), quint64(st.st_ino)});
                    total += qint64(st.st_size);
                }
            }
        }
        qInfo("pack: %.1f MB", double(total) / 1e6);
        // The limits are decimal megabytes: the pack must exceed 10,000,000 bytes and stay at or
        // below 100,000,000.
        QVERIFY2(total > 10 * 1000 * 1000, "the pack is nearly empty: was it generated?");
        QVERIFY2(total <= 100 * 1000 * 1000, qPrintable(QStringLiteral("%1 bytes").arg(total)));
    }

    // Checks each picture the program lays out against the exact box it is drawn in. Missing files
    // show up as mismatched sizes.
    void everyPictureFitsItsBox() {
        QStringList faults;
        auto expect = [&](const QString &rel, QSize size) {
            const QSize got = pictureSize(rel);
            if (got != size)
                faults << QStringLiteral("%1: %2x%3, not %4x%5")
                              .arg(rel)
                              .arg(got.width())
                              .arg(got.height())
                              .arg(size.width())
                              .arg(size.height());
        };
        // A topic's picture, and its sharp copy at twice the size.
        auto expectSharp = [&](const QString &stem, QSize size) {
            expect(stem + QStringLiteral(".jpg"), size);
            expect(names::sharpPicture(stem) + QStringLiteral(".jpg"), size * 2);
        };
        for (int t = 0; t < TopicCount; ++t) {
            const QString c = QString::fromUtf8(Topics[t].code);
            QFile data(PackDir + QStringLiteral("/Data/") + c + QStringLiteral(".txt"));
            QVERIFY2(data.open(QIODevice::ReadOnly), qPrintable(c));
            const QList<QByteArray> lines = data.readAll().split('\n');
            const int words = lines[0].trimmed().toInt();
            const int sentences = lines.value(words + 1).trimmed().toInt();
            // Word pictures are narrower, 188 instead of 250 wide, when a topic has 10 or more
            // words, and for Time2.
            const QSize word = words >= 10 || c == QLatin1String("Time2") ? QSize(188, 177) : QSize(250, 177);
            expectSharp(names::menuPicture(c), {166, 120});
            for (int i = 0; i < words; ++i) {
                expectSharp(names::wordPicture(c, i), word);
                expectSharp(names::memoryPicture(c, i), {185, 139});
            }
            for (int s = 0; s < sentences; ++s)
                expectSharp(names::sentencePicture(c, s), {274, 198});
        }
        // Faces are numbered from 1 through FaceCount.
        for (int n = 1; n <= names::FaceCount; ++n)
            expectSharp(names::facePicture(n), {160, 160});
        // The six scene bitmaps have no sharp copy, so they are checked with expect alone.
        for (int n = 1; n <= 6; ++n)
            expect(QStringLiteral("Scene%1.bmp").arg(n), {929, 667});
        expect(QStringLiteral("start.jpg"), {40, 40});
        expect(QStringLiteral("pause.jpg"), {40, 40});
        expect(QStringLiteral("blue.jpg"), {185, 139});
        expect(QStringLiteral("santa fe stucco.bmp"), {185, 139});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
    }

    // The faces a class's children pick from: every one there, each its own
    // animal on a ground of its own colour, none like another at a glance.
    void theFacesAreAllDifferent() {
        // The size check comes before any pixel is read, so that pixel(3, 3) below stays inside
        // each image.
        QList<QImage> faces;
        for (int n = 1; n <= names::FaceCount; ++n) {
            faces << QImage(PackDir + QStringLiteral("/Pictures/") + names::facePicture(n) + QStringLiteral(".jpg"));
            QVERIFY2(faces.last().size() == QSize(160, 160), qPrintable(names::facePicture(n)));
        }
        // Pins the naming at both ends: the first face is face01 and the last is face32.
        QCOMPARE(names::facePicture(1), QStringLiteral("Faces/face01"));
        QCOMPARE(names::facePicture(names::FaceCount), QStringLiteral("Faces/face32"));
        // The summed per-channel difference of two colours, from 0 to 765.
        auto apart = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        };
        // Only reported, never checked. Starting at 255 caps the reported value at 255.
        double least = 255;
        for (int i = 0; i < faces.size(); ++i)
            for (int j = 0; j < i; ++j) {
                const QString pair = QStringLiteral("face%1 and face%2").arg(j + 1).arg(i + 1);
                // Pixel (3, 3) stands for the ground near the corner. Any two grounds must differ
                // by at least 6 in summed channels.
                QVERIFY2(apart(faces[i].pixel(3, 3), faces[j].pixel(3, 3)) >= 6, qPrintable(pair + ": one ground"));
                const double d = pictureDifference(faces[i], faces[j]);
                QVERIFY2(d >= MinWholeDifference, qPrintable(pair + QStringLiteral(": %1").arg(d)));
                least = std::min(least, d);
            }
        qInfo("the two faces most alike differ by %.1f", least);
    }

    // The sheet goes wherever the pack goes: it names only pictures inside the
    // pack, by relative paths, in formats a browser shows and prints.
    void everyPictureOfTheVocabularySheetExists() {
        const sheet::Sheet s = readVocabularySheet();
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QStringList faults;
        for (const QString &src : s.pictures) {
            // cleanPath resolves "..", so a source that climbs out of the pack fails the prefix
            // check below.
            const QString path = QDir::cleanPath(PackDir + QLatin1Char('/') + src);
            QImageReader reader(path);
            // The format is taken from the file's bytes and not its extension, so a PNG saved
            // under a .jpg name reports "png".
            reader.setDecideFormatFromContent(true);
            // Only the first failing rule is reported for each picture, in order: place,
            // existence, format, then decoding.
            if (QDir::isAbsolutePath(src) || !path.startsWith(PackDir + QStringLiteral("/Pictures/")))
                faults << src + QStringLiteral(": not a relative path into Pictures/");
            else if (!QFileInfo::exists(path))
                faults << src + QStringLiteral(": no such file");
            else if (reader.format() != "jpeg" && reader.format() != "png")
                faults << src + QStringLiteral(": neither JPEG nor PNG (%1)").arg(QString::fromLatin1(reader.format()));
            else if (reader.read().isNull())
                faults << src + QStringLiteral(": cannot be decoded");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
        // More than 32 * 7 = 224 pictures are required, on top of each one being valid.
        QVERIFY2(s.pictures.size() > 32 * 7, "the sheet shows hardly any pictures");
        qInfo("%lld pictures on the vocabulary sheet", qlonglong(s.pictures.size()));
    }

    // Page by page, in the chooser's order, the sheet holds what the program
    // reads from Data/: every word in both forms with its own picture, every
    // sentence with its picture, statement and question.
    void theVocabularySheetHoldsEveryTopicInTheCataloguesOrder() {
        const sheet::Sheet s = readVocabularySheet();
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        // One page per catalogue topic, so page t can be matched with Topics[t] by index.
        QCOMPARE(s.topics.size(), TopicCount);
        // The sheet must name pictures exactly as "Pictures/<name>.jpg", relative to the pack.
        auto picture = [](const QString &name) { return QStringLiteral("Pictures/") + name + QStringLiteral(".jpg"); };
        for (int t = 0; t < TopicCount; ++t) {
            const QString c = QString::fromUtf8(Topics[t].code);
            const sheet::Topic &page = s.topics[t];
            QCOMPARE(page.code, c);
            QCOMPARE(page.caption, QString::fromUtf8(Topics[t].caption));
            QFile data(PackDir + QStringLiteral("/Data/") + c + QStringLiteral(".txt"));
            QVERIFY2(data.open(QIODevice::ReadOnly), qPrintable(c));
            TopicFile tf;
            QCOMPARE(readTopicFile(data.readAll(), tf), QString());
            QCOMPARE(page.words.size(), tf.words);
            for (int i = 0; i < tf.words; ++i) {
                const sheet::Word &w = page.words[i];
                QCOMPARE(w.definite, tf.definite[i]);
                QCOMPARE(w.indefinite, tf.indefinite[i]);
                QCOMPARE(w.picture, picture(names::wordPicture(c, i)));
            }
            QCOMPARE(page.sentences.size(), tf.sentences);
            for (int i = 0; i < tf.sentences; ++i) {
                const sheet::Sentence &st = page.sentences[i];
                QCOMPARE(st.statement, tf.statements[i]);
                QCOMPARE(st.question, tf.questions[i]);
                QCOMPARE(st.picture, picture(names::sentencePicture(c, i)));
            }
        }
    }
};

// Runs without a GUI application. Reading files and image headers needs only the core application.
QTEST_GUILESS_MAIN(TestPack)
#include "content_pack.moc"
