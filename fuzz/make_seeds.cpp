// Writes the seed corpora of the fuzz targets from a content folder (the one with
// Data, Pictures and Sounds) into OUTFOLDER/<target>: a few of the real files, a
// settings file written by the program, and small files in the other forms the
// readers accept, and voices files made by the program and by hand.
//
//   fuzz-seeds CONTENTFOLDER OUTFOLDER

#include <QDirIterator>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <vector>

#include "classroom/child.h"
#include "fuzz_common.h"
#include "voices/voicesarchive.h"

#include <archive.h>
#include <archive_entry.h>

using namespace lirabel;
using namespace lirabel::fuzz;

namespace {

// writeFile aborts the whole tool when the file cannot be opened or fully written, so a seed is
// never left half written.
void put(const QString &path, const QByteArray &bytes) {
    writeFile(path, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// The files under folder whose name ends in suffix, smallest first.
QStringList smallest(const QString &folder, const QString &suffix, int count) {
    // The pattern is matched against file names only, and the search goes down into every
    // subfolder of folder.
    QList<QFileInfo> files;
    QDirIterator it(folder, {QStringLiteral("*") + suffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()));
    // Files are ordered by size, and files of equal size by path, so running the tool twice on the
    // same content picks the same seeds.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.size() != b.size() ? a.size() < b.size() : a.filePath() < b.filePath();
    });
    QStringList out;
    // Takes no more files than exist: asking for 40 from a folder holding 10 gives those 10.
    for (int i = 0; i < std::min<qsizetype>(count, files.size()); ++i)
        out.append(files[i].filePath());
    return out;
}

// Copies each file that opens into `to` under its own file name, skips any that does not, and
// returns how many were copied; a negative maxBytes copies the whole file, otherwise only its
// first maxBytes bytes.
int copyAll(const QStringList &from, const QString &to, qint64 maxBytes = -1) {
    int n = 0;
    for (const QString &path : from) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        put(to + QLatin1Char('/') + QFileInfo(path).fileName(), maxBytes < 0 ? f.readAll() : f.read(maxBytes));
        ++n;
    }
    return n;
}

// Each save has the program write its settings into the scratch folder, then copies that file out
// under the given name.
void settingsSeeds(const QString &out) {
    State state;
    SharedState &s = state.s;
    auto save = [&](const QString &name) {
        s.SaveSettings();
        // QFile::copy will not replace an existing file, so an earlier seed of the same name is
        // removed first.
        QFile::remove(out + name);
        QFile::copy(s.WindowsPath + QStringLiteral("winlb.dat"), out + name);
    };
    // The first seed holds the values a fresh state starts with.
    save(QStringLiteral("/defaults"));
    s.ShuffleOn = false;
    s.ShowRecorder = true;
    s.PuzzlePieces = 3;
    s.SnapPictures = 12;
    // The two ends of a 16-bit number give one five-digit record with a minus sign and one with
    // the leading space the saved form puts before a number that is not negative.
    s.SnapInterval = -32768;
    s.SceneNumber = 32767;
    save(QStringLiteral("/changed"));
    // Forms a hand may have written: on one line, six records, LF only.
    put(out + QStringLiteral("/one-line"), "-1,0, 2,4 ,1000,5,0\n");
    put(out + QStringLiteral("/six-records"), "0\n-1\n3\n9\n2500\n6\n");
}

void topicSeeds(const QString &content, const QString &out) {
    // Up to 40 of the smallest real topic files, then two made by hand.
    copyAll(smallest(content + QStringLiteral("/Data"), QStringLiteral(".txt"), 40), out);
    put(out + QStringLiteral("/cp1252.txt"),
        "1\r\n\"le ch\xe2teau\",\"un ch\xe2teau\"\r\n1\r\n\"\x80 \xe9t\xe9.\",\"O\xf9 ?\"\r\n");
    // LF line ends, texts with no quotes and spaces around the comma, and a sentence count of
    // zero.
    put(out + QStringLiteral("/utf8-lf.txt"), "1\n le chat , un chat\n0\n");
}

// Writes a twentieth of a second of a sine wave through libsndfile. At 22050 Hz mono that is 22050
// / 20 = 1102 frames; at 44100 Hz stereo, 2205 frames of 4410 samples. It returns false only when
// the file cannot be opened for writing.
bool writeWav(const QString &path, int format, int rate, int channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> samples(size_t(rate / 20 * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(8000 * std::sin(double(i) * 0.07));
    sf_writef_short(f, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(f);
    return true;
}

void wavSeeds(const QString &content, const QString &out) {
    const QString sounds = content + QStringLiteral("/Sounds");
    copyAll(smallest(sounds, QStringLiteral(".wav"), 6), out);
    // A longer voice cut short: its header claims more than the file holds.
    const QStringList longer = smallest(sounds, QStringLiteral(".wav"), 40);
    if (!longer.isEmpty()) {
        QFile f(longer.last());
        if (f.open(QIODevice::ReadOnly))
            put(out + QStringLiteral("/cut-short.wav"), f.read(3000));
    }
    // One file per sample format and layout a WAV can hold, from 8-bit and 24-bit PCM through
    // float, µ-law and A-law to the ADPCM, GSM and six-channel extensible forms.
    const struct {
        const char *name;
        int format, rate, channels;
    } forms[] = {
        {"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1},
        {"u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1},
        {"pcm24-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2},
        {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1},
        {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 8000, 1},
        {"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1},
        {"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 1},
        {"ima-adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1},
        {"ms-adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 2},
        {"gsm", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1},
        {"wavex", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6},
    };
    // A form libsndfile cannot write is reported on stderr and skipped, and the other seeds are
    // still made.
    for (const auto &form : forms)
        if (!writeWav(out + QStringLiteral("/%1.wav").arg(QLatin1String(form.name)), form.format, form.rate,
                      form.channels))
            std::fprintf(stderr, "fuzz-seeds: libsndfile cannot write %s\n", form.name);
}

void pictureSeeds(const QString &content, const QString &out) {
    const QString pictures = content + QStringLiteral("/Pictures");
    const QStringList jpegs = smallest(pictures, QStringLiteral(".jpg"), 6);
    copyAll(jpegs, out);
    copyAll(smallest(pictures, QStringLiteral(".bmp"), 1), out); // a scene: 8-bit, run-length coded
    // The same picture, small, in the other forms a picture file may take.
    QImage picture(24, 18, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        if (!jpegs.isEmpty())
            p.drawImage(picture.rect(), QImage(jpegs.first()));
        p.fillRect(2, 2, 6, 6, Qt::red);
    }
    // Each conversion makes the BMP writer use another pixel layout: 24-bit, 32-bit with alpha,
    // 8-bit with a palette and 1-bit.
    picture.convertToFormat(QImage::Format_RGB888).save(out + QStringLiteral("/rgb24.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_ARGB32).save(out + QStringLiteral("/argb32.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Indexed8).save(out + QStringLiteral("/indexed8.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Mono).save(out + QStringLiteral("/mono.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Grayscale8).save(out + QStringLiteral("/grey.jpg"), "JPG", 80);
    // QImage::save has no progressive setting, so a QImageWriter is used for this one.
    QImageWriter progressive(out + QStringLiteral("/progressive.jpg"), "jpeg");
    progressive.setProgressiveScanWrite(true);
    progressive.write(picture);
    picture.save(out + QStringLiteral("/picture.png"), "PNG");
    // Forms Qt's reader also takes when the content decides: an icon (a PNG or a
    // BMP inside a directory that states its own size), the portable maps, X
    // pixmaps and bitmaps, and a GIF (Qt writes none; this one is 1 x 1).
    picture.save(out + QStringLiteral("/picture.ico"), "ICO");
    picture.save(out + QStringLiteral("/picture.ppm"), "PPM");
    picture.convertToFormat(QImage::Format_Grayscale8).save(out + QStringLiteral("/picture.pgm"), "PGM");
    picture.save(out + QStringLiteral("/picture.xpm"), "XPM");
    picture.convertToFormat(QImage::Format_Mono).save(out + QStringLiteral("/picture.xbm"), "XBM");
    // The length is given because the literal holds zero bytes, at which QByteArray's char pointer
    // constructor would otherwise stop.
    QFile gif(out + QStringLiteral("/picture.gif"));
    if (gif.open(QIODevice::WriteOnly))
        gif.write(QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                             "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                             "D\x01\x00;",
                             43));
}

// A short mono 16-bit WAV of `samples` samples, by hand.
QByteArray tinyWav(int samples, int step) {
    // Sample i is (i * step) % 4000 - 2000, a sawtooth between -2000 and 1999: with step 37,
    // sample 100 is 3700 - 2000 = 1700.
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const auto v = qint16((i * step) % 4000 - 2000);
        data.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    // Header fields are stored little-endian whatever the host's byte order.
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // The header gives PCM, one channel, 22050 Hz, 44100 bytes a second, 2-byte frames and 16
    // bits, and a RIFF size of the data plus 36. tinyWav(300, 37) thus holds 600 data bytes and is
    // 644 bytes long.
    return "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) +
           u16(2) + u16(16) + "data" + u32(quint32(data.size())) + data;
}

// Write callback for libarchive: data is the QByteArray given to archive_write_open2, and
// returning length reports every byte taken.
la_ssize_t appendTo(archive *, void *data, const void *buffer, size_t length) {
    static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// One tar entry. The name and link texts are only pointed to, so what they point into must outlive
// the call to tarOf.
struct SeedEntry {
    const char *name;
    QByteArray data;
    mode_t type = AE_IFREG;
    const char *link = nullptr; // a symbolic link's target
    const char *hardlink = nullptr;
};

// An uncompressed tar of the entries, in one of libarchive's tar forms, so the
// fuzzer works on the headers rather than on gzip's checksums.
QByteArray tarOf(const QList<SeedEntry> &entries, int (*format)(archive *) = archive_write_set_format_pax_restricted) {
    QByteArray out;
    archive *a = archive_write_new();
    format(a);
    // The last block is not padded to a full record, which keeps the seed small.
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open2(a, &out, nullptr, appendTo, nullptr, nullptr);
    for (const SeedEntry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name);
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        // A fixed time keeps the same entries giving the same bytes on every run.
        archive_entry_set_mtime(entry, 1700000000, 0);
        if (e.link)
            archive_entry_set_symlink(entry, e.link);
        if (e.hardlink)
            archive_entry_set_hardlink(entry, e.hardlink);
        // Only a regular entry that is not a hard link carries data; a link, folder or fifo is
        // written with size zero and no data.
        archive_entry_set_size(entry, e.type == AE_IFREG && !e.hardlink ? e.data.size() : 0);
        archive_write_header(a, entry);
        if (e.type == AE_IFREG && !e.hardlink)
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

void voicesArchiveSeeds(const QString &content, const QString &out) {
    VoicesArchive voices{QStringLiteral("0.1"), QStringLiteral("0123456789abcdef0123456789abcdef"), {}, {}, {}};
    voices.takes.append({QStringLiteral("voices/Pets/Pets0.wav"),
                         QStringLiteral("un chat"),
                         {QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")},
                         tinyWav(300, 37)});
    voices.takes.append({QStringLiteral("voices/gen101.wav"),
                         QStringLiteral("Bravo\u00A0!"),
                         {QStringLiteral("gen101.wav")},
                         tinyWav(200, 91)});
    put(out + QStringLiteral("/two-takes.tar.gz"), writeVoicesArchive(voices));
    // The manifest comes first, then one entry for each take's bytes, with their names filled in
    // below.
    QList<SeedEntry> plain{{VoicesManifestName, voicesManifest(voices)}};
    for (const ArchivedTake &t : voices.takes)
        plain.append({nullptr, t.bytes});
    // The UTF-8 names are held in this array so the pointers stored in plain stay valid while
    // plain is used.
    const QByteArray names[] = {voices.takes[0].file.toUtf8(), voices.takes[1].file.toUtf8()};
    plain[1].name = names[0].constData();
    plain[2].name = names[1].constData();
    put(out + QStringLiteral("/two-takes.tar"), tarOf(plain));
    put(out + QStringLiteral("/two-takes-ustar.tar"), tarOf(plain, archive_write_set_format_ustar));
    put(out + QStringLiteral("/two-takes-gnu.tar"), tarOf(plain, archive_write_set_format_gnutar));
    // The same archive with folder entries placed right after the manifest, as a tool that adds
    // folders would write it.
    QList<SeedEntry> folders = plain;
    folders.insert(1, {"voices/", {}, AE_IFDIR});
    folders.insert(2, {"voices/Pets/", {}, AE_IFDIR});
    put(out + QStringLiteral("/with-folders.tar"), tarOf(folders));

    // Two of the content's own voices.
    const QStringList real = smallest(content + QStringLiteral("/Sounds"), QStringLiteral(".wav"), 2);
    // Only made when the content has two voices; each name is relative to Sounds, so
    // Sounds/Pets/Pets0.wav is stored as voices/Pets/Pets0.wav and names Pets/Pets0.wav.
    if (real.size() == 2) {
        VoicesArchive mine{QStringLiteral("0.1"), QStringLiteral("fedcba9876543210fedcba9876543210"), {}, {}, {}};
        for (const QString &path : real) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString name = QDir(content + QStringLiteral("/Sounds")).relativeFilePath(path);
            mine.takes.append({QStringLiteral("voices/") + name, QStringLiteral("un mot"), {name}, f.readAll()});
        }
        put(out + QStringLiteral("/content.tar.gz"), writeVoicesArchive(mine));
    }

    // What the reader refuses, beside a good manifest.
    const auto hostile = [&](const char *file, const SeedEntry &extra) {
        QList<SeedEntry> e = plain;
        e.append(extra);
        put(out + QLatin1Char('/') + QLatin1String(file), tarOf(e));
    };
    // In turn: a path that climbs out of voices/, an absolute path, a symbolic link to a system
    // file, a hard link to the first take, a fifo, and a WAV the manifest does not list.
    hostile("climbs.tar", {"voices/../../x.wav", tinyWav(50, 3)});
    hostile("absolute.tar", {"/tmp/x.wav", tinyWav(50, 3)});
    hostile("symlink.tar", {"voices/Pets/Pets1.wav", {}, AE_IFLNK, "/etc/passwd"});
    hostile("hardlink.tar", {"voices/Pets/Pets1.wav", {}, AE_IFREG, nullptr, "voices/Pets/Pets0.wav"});
    hostile("fifo.tar", {"voices/Pets/Pets1.wav", {}, AE_IFIFO});
    hostile("unlisted.tar", {"voices/Pets/Pets1.wav", tinyWav(60, 5)});
}

} // namespace

// The build's said lists (or the installed ones), and names a list should not give.
void saidSeeds(const QString &content, const QString &out) {
    // The first of the two folders that exists gives the lists; the break stops the second from
    // adding more.
    for (const char *sub : {"/.lirabel-content/said", "/said"}) {
        const QString dir = content + QLatin1String(sub);
        if (QDir(dir).exists()) {
            copyAll(smallest(dir, QStringLiteral(".txt"), 40), out);
            break;
        }
    }
    // The fourth line goes through Sounds/Out, which the saidlist target makes a link to a folder
    // outside Sounds; the last line has a third field after its text.
    put(out + QStringLiteral("/outside.txt"), "Sounds/Pets/Pets0.wav\tun chat\n"
                                              "Sounds/Pets/../../../Documents/notes.txt\tun chat\n"
                                              "Sounds//etc/passwd\tun chien\n"
                                              "Sounds/Out/x.wav\tun lapin\n"
                                              "Sounds/Menu/Title3.wav\tLes v\xc3\xaatements\tv\xc3\xaatements\n");
}

// Children's files of the class: one with some of everything, one new, and one
// cut short.
void classSeeds(const QString &out) {
    // Every count stays within what the classfile target checks for: none negative, and rightFirst
    // never above asked.
    Child c;
    c.id = QStringLiteral("child01");
    c.name = QStringLiteral("L\u00e9a");
    c.face = 3;
    ItemStats s;
    s.text = QStringLiteral("un chien");
    s.asked = 4;
    s.rightFirst = 2;
    s.wrong = 3;
    s.wrongWith.insert({ItemKey::Word, 2}, 3);
    c.topics[QStringLiteral("Pets")].items.insert({ItemKey::Word, 0}, s);
    c.topics[QStringLiteral("Pets")].items.insert({ItemKey::Sentence, 1},
                                                  ItemStats{QStringLiteral("Le chat dort."), 1, 1, 0, {}});
    c.topics[QStringLiteral("Pets")].days.insert(QDate(2026, 9, 14), DayStats{312, 5, 3, {}});
    c.games.append({GameResult::Memory, QDate(2026, 9, 14), QStringLiteral("Pets"), 9, 0, 0, false});
    c.games.append({GameResult::Snap, QDate(2026, 9, 15), QStringLiteral("Pets"), 0, 50, 12, true});
    const QByteArray full = childToJson(c);
    put(out + QStringLiteral("/full.json"), full);
    // The first half of a good file, cut mid-record, is JSON that does not parse, so reading it
    // must refuse with a reason.
    put(out + QStringLiteral("/half.json"), full.left(full.size() / 2));
    // A child with only an id and a name; every other field keeps its default.
    Child fresh;
    fresh.id = QStringLiteral("child02");
    fresh.name = QStringLiteral("Tom");
    put(out + QStringLiteral("/new.json"), childToJson(fresh));
}

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz-seeds CONTENTFOLDER OUTFOLDER\n");
        // Too few arguments ends the tool with status 2 and writes no seeds.
        return 2;
    }
    // Picture seeds need a GUI application, which must exist before any image work.
    makeGuiApplication();
    const QString content = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // One subfolder for each fuzz target, named after it.
    for (const char *target : {"settings", "topicfile", "wav", "picture", "saidlist", "voicesarchive", "classfile"})
        QDir(out).mkpath(QString::fromLatin1(target));
    settingsSeeds(out + QStringLiteral("/settings"));
    topicSeeds(content, out + QStringLiteral("/topicfile"));
    wavSeeds(content, out + QStringLiteral("/wav"));
    pictureSeeds(content, out + QStringLiteral("/picture"));
    saidSeeds(content, out + QStringLiteral("/saidlist"));
    voicesArchiveSeeds(content, out + QStringLiteral("/voicesarchive"));
    classSeeds(out + QStringLiteral("/classfile"));
    // QDir's default filter lists "." and "..", so 2 is taken from each count.
    for (const char *target : {"settings", "topicfile", "wav", "picture", "saidlist", "voicesarchive", "classfile"})
        std::printf("%s: %lld seeds\n", target,
                    static_cast<long long>(QDir(out + QLatin1Char('/') + QLatin1String(target)).count() - 2));
    return 0;
}
