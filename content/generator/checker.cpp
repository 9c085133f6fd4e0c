#include "checker.h"

#include "audio.h"
#include "core/picturesizes.h"
#include "cp1252.h"
#include "loudness.h"
#include "names.h"
#include "pack.h"
#include "platform/picturefile.h"
#include "platform/safefile.h"
#include "puzzleview.h"
#include "topics/catalogue.h"

#include <sndfile.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QtEndian>

#include <array>
#include <optional>
#include <unistd.h>

namespace lirabel::content {

namespace {

// Content made elsewhere may differ in case: a name is looked up as written,
// then component by component without regard to case, as the program does. As
// the program does too, what is found must lie inside the folder and be a
// regular file; why() says what was wrong with the last name not found.
class Resolver {
public:
    explicit Resolver(QString root) : root_(std::move(root)) {}

    std::optional<QString> find(const QString &rel) {
        why_ = QStringLiteral("missing");
        QString found = root_ + QLatin1Char('/') + rel;
        if (!QFileInfo::exists(found)) {
            found = root_;
            const QStringList parts = rel.split(QLatin1Char('/'));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QStringList &entries = list(found);
                const auto it = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
                    return e.compare(parts[i], Qt::CaseInsensitive) == 0;
                });
                if (it == entries.end())
                    return std::nullopt;
                found += QLatin1Char('/') + *it;
            }
        }
        if (!staysInside(root_, found)) {
            why_ = QStringLiteral("leads out of the folder through a link");
            return std::nullopt;
        }
        if (const QString reason = notReadableReason(found); !reason.isEmpty()) {
            why_ = reason == QLatin1String("does not exist") ? QStringLiteral("missing") : reason;
            return std::nullopt;
        }
        return found;
    }

    // Why the last find() found nothing: "missing", "is a FIFO", ...
    const QString &why() const { return why_; }

private:
    const QStringList &list(const QString &dir) {
        auto it = listings_.find(dir);
        if (it == listings_.end())
            it = listings_.insert(dir, QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        return *it;
    }

    QString root_;
    QHash<QString, QStringList> listings_;
    QString why_;
};

class Checker {
public:
    explicit Checker(const QString &folder) : folder_(folder), files_(folder) {}

    // A teacher's voices folder: every file there must stand for a spoken item.
    CheckReport runVoices(const QHash<QString, SaidText> &said) {
        if (!QFileInfo(folder_).isDir()) {
            fault(QStringLiteral("-"), folder_, QStringLiteral("is not a folder"));
            return report_;
        }
        if (said.isEmpty()) {
            fault(QStringLiteral("-"), QStringLiteral("-"),
                  QStringLiteral("no list of what the content's sounds say was found; name the content folder "
                                 "with --against"));
            return report_;
        }
        QHash<QString, QString> items; // lower-case name under Sounds/ -> what it says
        for (auto it = said.constBegin(); it != said.constEnd(); ++it)
            if (it.key().startsWith(QLatin1String("Sounds/")))
                items.insert(it.key().mid(7).toLower(), it->text);
        const QDir root(folder_);
        QStringList files;
        // Everything is listed, FIFOs and links too: the program plays only
        // regular files inside the folder, and each other thing is named.
        QDirIterator walk(folder_, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QString rel = root.relativeFilePath(path);
            const QString group =
                rel.contains(QLatin1Char('/')) ? rel.section(QLatin1Char('/'), 0, 0) : QStringLiteral("Phrases");
            const QFileInfo info(path);
            if (info.isSymLink() && !staysInside(folder_, path))
                fault(group, rel, QStringLiteral("leads out of the folder through a link"));
            else if (info.isDir())
                continue;
            else if (const QString why = notReadableReason(path); !why.isEmpty())
                fault(group, rel, why);
            else
                files << rel;
        }
        files.sort();
        for (const QString &rel : files) {
            const QString group =
                rel.contains(QLatin1Char('/')) ? rel.section(QLatin1Char('/'), 0, 0) : QStringLiteral("Phrases");
            if (!items.contains(rel.toLower())) {
                fault(group, rel, QStringLiteral("matches no spoken item of the content, so it is never played"));
                continue;
            }
            sound(group, rel, QString());
        }
        return report_;
    }

    CheckReport run() {
        if (!QFileInfo(folder_).isDir()) {
            fault(QStringLiteral("-"), folder_, QStringLiteral("is not a folder"));
            return report_;
        }
        for (int t = 0; t < TopicCount; ++t)
            checkTopic(t);
        checkGeneral();
        checkSaidLists();
        return report_;
    }

private:
    void fault(const QString &topic, const QString &file, const QString &what) {
        report_.lines << QStringLiteral("%1: %2: %3").arg(topic, file, what);
        ++report_.faults;
    }
    void warn(const QString &topic, const QString &file, const QString &what) {
        report_.lines << QStringLiteral("%1: %2: warning: %3").arg(topic, file, what);
        ++report_.warnings;
    }

    void checkTopic(int t) {
        const QString code = QString::fromUtf8(Topics[t].code);
        const QString dataName = QStringLiteral("Data/%1.txt").arg(code);
        TopicFile tf;
        const auto data = files_.find(dataName);
        if (!data) {
            fault(code, dataName, files_.why());
        } else {
            QFile f;
            if (QString why; !openRegularFile(f, *data, &why)) {
                fault(code, dataName, why);
                return;
            }
            const QString why = readTopicFile(f.readAll(), tf);
            if (!why.isEmpty()) {
                fault(code, dataName, why);
                return;
            }
            for (int i = 0; i < tf.words; ++i)
                if (tf.definite[i].trimmed().isEmpty() || tf.indefinite[i].trimmed().isEmpty())
                    warn(code, dataName, QStringLiteral("word %1 has an empty text").arg(i));
        }

        // Shown in the chooser before its topic is loaded: not in the budget.
        picture(code, names::menuPicture(code), shownSize::MenuPicture, nullptr);
        sound(code, names::titleSound(t));
        if (!data)
            return;

        // Which question and answer forms the Puzzle uses (the Quiz always uses 3
        // and 1); a form no activity plays may be absent.
        const bool asksDefinite = puzzleQuestionDigit(code) == 4;
        const bool answersDefinite = puzzleWordDigit(code) == 2;
        const bool memory = tf.words > 8;

        // The topic's pictures share the program's budget, counted in the order
        // the program reads them: the words' and sentences' at the topic load,
        // Memory's at its first deals. Past it a picture is not decoded.
        PictureBudget budget;
        QList<std::pair<QString, QImage>> wordPictures;
        for (int i = 0; i < tf.words; ++i) {
            QImage image;
            if (const auto path = picture(code, names::wordPicture(code, i), shownSize::WordPicture, &budget, &image))
                wordPictures.append({QFileInfo(*path).fileName(), image});
            sound(code, names::wordSound(code, i));
            sound(code, names::formSound(code, 1, i));
            sound(code, names::formSound(code, 3, i));
            if (answersDefinite)
                sound(code, names::formSound(code, 2, i));
            if (asksDefinite)
                sound(code, names::formSound(code, 4, i));
        }
        checkLikeness(code, tf.words, wordPictures);
        for (int s = 0; s < tf.sentences; ++s) {
            picture(code, names::sentencePicture(code, s), shownSize::SentencePicture, &budget);
            sound(code, names::statementSound(code, s));
            sound(code, names::questionSound(code, s));
        }
        for (int i = 0; memory && i < tf.words; ++i)
            picture(code, names::memoryPicture(code, i), shownSize::MemoryPicture, &budget);
    }

    void checkGeneral() {
        const QString general = QStringLiteral("general");
        for (int n = 1; n <= 6; ++n)
            fixedPicture(general, QStringLiteral("Scene%1.bmp").arg(n), shownSize::Page);
        for (const char *name : {"start.jpg", "pause.jpg"})
            fixedPicture(general, QString::fromLatin1(name), shownSize::ButtonIcon);
        for (const char *name : {"blue.jpg", "santa fe stucco.bmp"})
            fixedPicture(general, QString::fromLatin1(name), shownSize::MemoryPicture);
        QStringList sounds;
        for (int n = 1; n <= 4; ++n)
            sounds << QStringLiteral("Music%1").arg(n);
        for (int d = 1; d <= 10; ++d)
            sounds << QStringLiteral("gen1%1").arg(d, 2, 10, QLatin1Char('0'));
        sounds << QStringLiteral("gen001") << QStringLiteral("gen002") << QStringLiteral("gen001a")
               << QStringLiteral("gen002a") << QStringLiteral("FG001") << QStringLiteral("FG003")
               << QStringLiteral("success") << QStringLiteral("dingdong") << QStringLiteral("uhu")
               << QStringLiteral("complete");
        for (const QString &s : sounds)
            sound(general, s + QStringLiteral(".wav"));
    }

    // The said lists beside the content name what the teachers' window records
    // and writes a take under: each must be a regular file inside the folder,
    // and each name a plain name under Sounds/ that stays there (the program
    // drops the others; a list that names them was made to reach elsewhere).
    void checkSaidLists() {
        const QString said = QStringLiteral("said");
        QString rel;
        for (const char *sub : {"said", ".lirabel-content/said"})
            if (QFileInfo(folder_ + QLatin1Char('/') + QLatin1String(sub)).isDir()) {
                rel = QLatin1String(sub);
                break;
            }
        if (rel.isEmpty()) {
            warn(said, QStringLiteral("said/"),
                 QStringLiteral("is missing: the teachers' window (lirabel --voices) will have nothing to record; copy "
                                "said/ with Data/, Pictures/ and Sounds/"));
            return;
        }
        const QString dir = folder_ + QLatin1Char('/') + rel;
        if (!staysInside(folder_, dir)) {
            fault(said, rel, QStringLiteral("leads out of the folder through a link"));
            return;
        }
        const QString sounds = folder_ + QStringLiteral("/Sounds");
        const bool haveSounds = QFileInfo(sounds).isDir();
        const QStringList lists = QDir(dir).entryList(
            {QStringLiteral("*.txt")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
            QDir::Name);
        for (const QString &list : lists) {
            const QString listRel = rel + QLatin1Char('/') + list, path = dir + QLatin1Char('/') + list;
            if (!staysInside(folder_, path)) {
                fault(said, listRel, QStringLiteral("leads out of the folder through a link"));
                continue;
            }
            QString why;
            const auto bytes = readRegularFile(path, qint64(4) << 20, &why);
            if (!bytes) {
                fault(said, listRel, why);
                continue;
            }
            for (const QString &line : QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList parts = line.split(QLatin1Char('\t'));
                if (parts.size() < 2 || parts[1].trimmed().isEmpty())
                    continue; // the program passes such lines over
                const QString &entry = parts[0];
                const QString name = entry.mid(7);
                QString bad;
                if (!entry.startsWith(QLatin1String("Sounds/")))
                    bad = QStringLiteral("is not under Sounds/");
                else if (name.startsWith(QLatin1Char('/')))
                    bad = QStringLiteral("is an absolute name");
                else if (!isSafeRelativeName(name))
                    bad = QStringLiteral("climbs out of Sounds/ (\"..\")");
                else if (haveSounds && !staysInside(sounds, sounds + QLatin1Char('/') + name))
                    bad = QStringLiteral("leads out of Sounds/ through a link");
                if (!bad.isEmpty())
                    fault(said, listRel, QStringLiteral("\"%1\" %2").arg(entry.left(200), bad));
            }
        }
    }

    // A child tells the word pictures of a topic apart at a glance, whole on
    // the Words page and through the pieces the Puzzle uncovers, and every
    // such piece shows something of its picture.
    void checkLikeness(const QString &topic, int words, const QList<std::pair<QString, QImage>> &pictures) {
        const QImage mask = puzzleMask(words);
        std::array<QImage, PuzzlePieces> pieceMasks;
        for (int piece = 0; piece < PuzzlePieces; ++piece)
            pieceMasks[std::size_t(piece)] = puzzleMask(words, piece);
        QList<QImage> boxes;
        for (const auto &[name, img] : pictures)
            boxes << inPuzzleBox(img, words);
        const QString where = QStringLiteral("Pictures/%1/").arg(topic);
        // the draws depend only on the box, wide up to nine words or narrow
        static const FirstStepMeasure wide(9), narrow(12);
        const FirstStepMeasure &firstStep = words <= 9 ? wide : narrow;
        double leastDifference = 255, leastContrast = 1000;
        QString leastPair, leastContrastOf;
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                const double whole = pictureDifference(pictures[i].second, pictures[j].second);
                const double puzzle = pictureDifference(boxes[i], boxes[j], mask);
                if (whole < MinWholeDifference)
                    warn(topic, where + pictures[i].first,
                         QStringLiteral("looks almost the same as %1 (difference %2; at least %3)")
                             .arg(pictures[j].first)
                             .arg(whole, 0, 'f', 1)
                             .arg(MinWholeDifference, 0, 'f', 0));
                else if (puzzle < MinPuzzleDifference)
                    warn(topic, where + pictures[i].first,
                         QStringLiteral("through the Puzzle's pieces looks almost the same as %1 (difference %2; at "
                                        "least %3)")
                             .arg(pictures[j].first)
                             .arg(puzzle, 0, 'f', 1)
                             .arg(MinPuzzleDifference, 0, 'f', 0));
                const double start = firstStep.difference(boxes[i], boxes[j]);
                if (start < leastDifference) {
                    leastDifference = start;
                    leastPair = pictures[j].first + QLatin1Char('/') + pictures[i].first;
                }
                if (whole >= MinWholeDifference && puzzle >= MinPuzzleDifference && start < MinFirstStepDifference)
                    warn(topic, where + pictures[i].first,
                         QStringLiteral("as the Puzzle starts (%1 pieces in place) looks almost the same as %2 "
                                        "(difference %3; at least %4)")
                             .arg(DefaultStartingPieces)
                             .arg(pictures[j].first)
                             .arg(start, 0, 'f', 1)
                             .arg(MinFirstStepDifference, 0, 'f', 0));
            }
            const double contrast = firstStep.coverContrast(boxes[i]);
            if (contrast < leastContrast) {
                leastContrast = contrast;
                leastContrastOf = pictures[i].first;
            }
            if (contrast < MinCoverContrast)
                warn(topic, where + pictures[i].first,
                     QStringLiteral("as the Puzzle starts, its pieces look almost like the green covers around them "
                                    "(colour difference %1; at least %2)")
                         .arg(contrast, 0, 'f', 1)
                         .arg(MinCoverContrast, 0, 'f', 0));
            QStringList empty;
            for (int piece = 0; piece < PuzzlePieces; ++piece)
                if (puzzleMayUncover(piece, words) &&
                    contentShare(boxes[i], pieceMasks[std::size_t(piece)], pictures[i].second.size()) < MinPieceContent)
                    empty << QString::number(piece);
            // A picture that is all ground, a colour filling the box, shows its
            // subject in every piece.
            if (!empty.isEmpty()) {
                QImage whole(pictures[i].second.size(), QImage::Format_Grayscale8);
                whole.fill(255);
                if (contentShare(pictures[i].second, whole, whole.size()) < MinPieceContent)
                    empty.clear();
            }
            if (!empty.isEmpty())
                warn(topic, where + pictures[i].first,
                     QStringLiteral("the Puzzle's piece(s) %1 show only background")
                         .arg(empty.join(QStringLiteral(", "))));
        }
        if (!pictures.isEmpty())
            report_.puzzleMeasures << QStringLiteral("%1 %2 %3 (%4) %5 (%6)")
                                          .arg(topic)
                                          .arg(words)
                                          .arg(pictures.size() > 1 ? leastDifference : 0, 0, 'f', 1)
                                          .arg(leastPair)
                                          .arg(leastContrast, 0, 'f', 1)
                                          .arg(leastContrastOf);
    }

    // A topic picture: the ".bmp" name first, then the same name with ".jpg".
    // Returns the file the program shows, when it decodes, and in `decoded` the
    // picture as it shows it.
    std::optional<QString> picture(const QString &topic, const QString &stem, QSize shownAt, PictureBudget *budget,
                                   QImage *decoded = nullptr) {
        const QString bmp = QStringLiteral("Pictures/%1.bmp").arg(stem);
        const QString jpg = QStringLiteral("Pictures/%1.jpg").arg(stem);
        const auto bmpPath = files_.find(bmp);
        if (bmpPath) {
            const QString why = decodeFault(*bmpPath, shownAt, budget, decoded);
            if (why.isEmpty())
                return bmpPath;
            if (!files_.find(jpg)) {
                fault(topic, bmp, why);
                return std::nullopt;
            }
            warn(topic, bmp, why + QStringLiteral("; the program falls back to the .jpg"));
        }
        const auto jpgPath = files_.find(jpg);
        if (!jpgPath) {
            fault(topic, jpg,
                  files_.why() == QLatin1String("missing") ? QStringLiteral("missing (and no .bmp either)")
                                                           : files_.why());
            return std::nullopt;
        }
        if (const QString why = decodeFault(*jpgPath, shownAt, budget, decoded); !why.isEmpty()) {
            fault(topic, jpg, why);
            return std::nullopt;
        }
        return jpgPath;
    }

    void fixedPicture(const QString &topic, const QString &name, QSize shownAt) {
        const QString rel = QStringLiteral("Pictures/") + name;
        const auto path = files_.find(rel);
        if (!path)
            fault(topic, rel, files_.why());
        else if (const QString why = decodeFault(*path, shownAt, nullptr); !why.isEmpty())
            fault(topic, rel, why);
    }

    // The program's own reader with its limits, at the size the picture is
    // shown: what it refuses (a file too large, a picture declaring more than
    // the program decodes, one past the topic's budget) shows blank there.
    static QString decodeFault(const QString &path, QSize shownAt, PictureBudget *budget, QImage *decoded = nullptr) {
        QString why;
        const QImage img = readPictureFile(path, shownAt, budget, &why);
        if (img.isNull())
            return why;
        if (decoded)
            *decoded = img;
        // The JPEG decoder shows a cut-off file with its missing part in grey
        // and calls it a success; a whole JPEG ends with the end-of-image mark.
        QFile f;
        if (!openRegularFile(f, path))
            return {};
        const QByteArray head = f.read(3);
        f.seek(qMax<qint64>(0, f.size() - 64));
        if (head == QByteArrayLiteral("\xFF\xD8\xFF") && !f.read(64).contains("\xFF\xD9"))
            return QStringLiteral("truncated (no end-of-image mark)");
        return {};
    }

    void sound(const QString &topic, const QString &name, const QString &folder = QStringLiteral("Sounds/")) {
        const QString rel = folder + name;
        const auto path = files_.find(rel);
        if (!path) {
            fault(topic, rel, files_.why());
            return;
        }
        SF_INFO info{};
        QString why;
        const int fd = openRegularDescriptor(*path, &why);
        if (fd < 0) {
            fault(topic, rel, why);
            return;
        }
        // The descriptor stays ours, whether libsndfile takes the file or not.
        SNDFILE *f = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        if (!f) {
            ::close(fd);
            fault(topic, rel, QStringLiteral("cannot be decoded (%1)").arg(QString::fromUtf8(sf_strerror(nullptr))));
            return;
        }
        const int channels = std::max(1, info.channels);
        std::vector<short> all, buf(std::size_t(4096 * channels));
        sf_count_t got = 0, n;
        while ((n = sf_readf_short(f, buf.data(), 4096)) > 0) {
            got += n;
            all.insert(all.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * channels));
        }
        sf_close(f);
        ::close(fd);
        if (got == 0) {
            fault(topic, rel, QStringLiteral("holds no sound"));
            return;
        }
        if (const QString why = riffFault(*path); !why.isEmpty()) {
            fault(topic, rel, why);
            return;
        }
        const bool wav = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
        const bool pcm16 = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
        if (!wav || !pcm16 || info.samplerate != SampleRate || info.channels != 1)
            warn(topic, rel,
                 QStringLiteral("%1 Hz, %2 channel(s), %3: not PCM 22050 Hz 16-bit mono, so the "
                                "program's waits for it will be wrong")
                     .arg(info.samplerate)
                     .arg(info.channels)
                     .arg(wav ? (pcm16 ? QStringLiteral("16-bit PCM") : QStringLiteral("not 16-bit PCM"))
                              : QStringLiteral("not a WAV file")));
        loudness(topic, rel, all, info.samplerate, channels);
    }

    // Every voice at one loudness, the tunes and jingles a little below, none
    // clipped: else a teacher who sets the volume on one sound hears another
    // too loud or too quiet.
    void loudness(const QString &topic, const QString &rel, const std::vector<short> &s, int rate, int channels) {
        const bool music = isMusicSound(QFileInfo(rel).completeBaseName());
        const double target = music ? MusicLoudness : VoiceLoudness;
        const auto lufs = integratedLoudness(s.data(), s.size() / std::size_t(channels), rate, channels);
        if (!lufs)
            warn(topic, rel, QStringLiteral("silent: no loudness can be measured"));
        else if (std::abs(*lufs - target) > LoudnessTolerance)
            warn(topic, rel,
                 QStringLiteral("loudness %1 LUFS, %2 LU %3 the %4 %5 LUFS")
                     .arg(*lufs, 0, 'f', 1)
                     .arg(std::abs(*lufs - target), 0, 'f', 1)
                     .arg(*lufs > target ? QStringLiteral("above") : QStringLiteral("below"),
                          music ? QStringLiteral("tunes'") : QStringLiteral("voices'"))
                     .arg(target, 0, 'f', 0));
        // Three samples in a row at full scale: the wave was cut off there.
        int run = 0;
        for (short v : s) {
            run = (v >= 32767 || v <= -32767) ? run + 1 : 0;
            if (run == 3) {
                warn(topic, rel, QStringLiteral("clipped: samples at full scale"));
                break;
            }
        }
    }

    // The decoder plays what is there of a cut-off WAV; its data chunk still
    // says how much there should be.
    static QString riffFault(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        if (!b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
            return {};
        qsizetype pos = 12;
        while (pos + 8 <= b.size()) {
            const quint32 size = qFromLittleEndian<quint32>(b.constData() + pos + 4);
            if (b.mid(pos, 4) == "data") {
                const qsizetype have = b.size() - pos - 8;
                if (qsizetype(size) > have)
                    return QStringLiteral("truncated (its data chunk says %1 bytes, the file holds %2)")
                        .arg(size)
                        .arg(have);
                return {};
            }
            pos += 8 + qsizetype(size) + (size & 1);
        }
        return {};
    }

    QString folder_;
    Resolver files_;
    CheckReport report_;
};

// The program's field reader: fields end at a comma or a line end, a text may be
// quoted, spaces before a field are skipped.
class FieldReader {
public:
    explicit FieldReader(const QByteArray &b) : b_(b) {}

    std::optional<QByteArray> next() {
        while (pos_ < b_.size() && (b_[pos_] == ' ' || b_[pos_] == '\t'))
            ++pos_;
        if (pos_ >= b_.size())
            return std::nullopt;
        QByteArray field;
        if (b_[pos_] == '"') {
            const qsizetype end = b_.indexOf('"', pos_ + 1);
            if (end < 0)
                return std::nullopt;
            field = b_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            while (pos_ < b_.size() && !isEnd(b_[pos_]))
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < b_.size() && !isEnd(b_[pos_]))
                ++pos_;
            field = b_.mid(start, pos_ - start);
        }
        if (pos_ < b_.size() && b_[pos_] == ',')
            ++pos_;
        else if (pos_ < b_.size() && b_[pos_] == '\r')
            pos_ += (pos_ + 1 < b_.size() && b_[pos_ + 1] == '\n') ? 2 : 1;
        else if (pos_ < b_.size() && b_[pos_] == '\n')
            ++pos_;
        return field;
    }

private:
    static bool isEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }
    const QByteArray &b_;
    qsizetype pos_ = 0;
};

std::optional<int> number(const std::optional<QByteArray> &field) {
    if (!field)
        return std::nullopt;
    bool ok = false;
    const int v = field->trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

QString readTopicFile(const QByteArray &bytes, TopicFile &out) {
    FieldReader r(bytes);
    const auto words = number(r.next());
    if (!words)
        return QStringLiteral("does not start with the word count");
    if (*words != 7 && *words != 8 && *words != 9 && *words != 10 && *words != 12)
        return QStringLiteral("%1 words: the program lays out 7, 8, 9, 10 or 12").arg(*words);
    out.words = *words;
    for (int i = 0; i < *words; ++i) {
        const auto d = r.next(), n = r.next();
        if (!d || !n)
            return QStringLiteral("ends early, in word %1 of %2").arg(i).arg(*words);
        out.definite << fromCp1252(*d);
        out.indefinite << fromCp1252(*n);
    }
    const auto sentences = number(r.next());
    if (!sentences)
        return QStringLiteral("no sentence count after the %1 words").arg(*words);
    if (*sentences < 0 || *sentences > 9)
        return QStringLiteral("%1 sentences: the program shows 0 to 9").arg(*sentences);
    out.sentences = *sentences;
    for (int s = 0; s < *sentences; ++s) {
        const auto st = r.next(), q = r.next();
        if (!st || !q)
            return QStringLiteral("ends early, in sentence %1 of %2").arg(s).arg(*sentences);
        out.statements << fromCp1252(*st);
        out.questions << fromCp1252(*q);
    }
    return {};
}

CheckReport checkFolder(const QString &folder) {
    return Checker(folder).run();
}

bool isVoicesFolder(const QString &folder) {
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
            e.compare(QLatin1String("Sounds"), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

CheckReport checkVoicesFolder(const QString &folder, const QString &content) {
    return Checker(folder).runVoices(readSaidLists(content));
}

} // namespace lirabel::content
