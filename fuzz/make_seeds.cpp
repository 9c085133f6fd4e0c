// Writes the seed corpora of the fuzz targets from a content folder (the one with
// Data, Pictures and Sounds) into OUTFOLDER/<target>: a few of the real files, a
// settings file written by the program, and small files in the other forms the
// readers accept.
//
//   fuzz-seeds CONTENTFOLDER OUTFOLDER

#include <QDirIterator>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <vector>

#include "fuzz_common.h"

using namespace lirabel;
using namespace lirabel::fuzz;

namespace {

void put(const QString &path, const QByteArray &bytes) {
    writeFile(path, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// The files under folder whose name ends in suffix, smallest first.
QStringList smallest(const QString &folder, const QString &suffix, int count) {
    QList<QFileInfo> files;
    QDirIterator it(folder, {QStringLiteral("*") + suffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()));
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.size() != b.size() ? a.size() < b.size() : a.filePath() < b.filePath();
    });
    QStringList out;
    for (int i = 0; i < std::min<qsizetype>(count, files.size()); ++i)
        out.append(files[i].filePath());
    return out;
}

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

void settingsSeeds(const QString &out) {
    State state;
    SharedState &s = state.s;
    auto save = [&](const QString &name) {
        s.SaveSettings();
        QFile::remove(out + name);
        QFile::copy(s.WindowsPath + QStringLiteral("winlb.dat"), out + name);
    };
    save(QStringLiteral("/defaults"));
    s.ShuffleOn = false;
    s.ShowRecorder = true;
    s.PuzzlePieces = 3;
    s.SnapPictures = 12;
    s.SnapInterval = -32768;
    s.SceneNumber = 32767;
    save(QStringLiteral("/changed"));
    // Forms a hand may have written: on one line, six records, LF only.
    put(out + QStringLiteral("/one-line"), "-1,0, 2,4 ,1000,5,0\n");
    put(out + QStringLiteral("/six-records"), "0\n-1\n3\n9\n2500\n6\n");
}

void topicSeeds(const QString &content, const QString &out) {
    copyAll(smallest(content + QStringLiteral("/Data"), QStringLiteral(".txt"), 40), out);
    put(out + QStringLiteral("/cp1252.txt"),
        "1\r\n\"le ch\xe2teau\",\"un ch\xe2teau\"\r\n1\r\n\"\x80 \xe9t\xe9.\",\"O\xf9 ?\"\r\n");
    put(out + QStringLiteral("/utf8-lf.txt"), "1\n le chat , un chat\n0\n");
}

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
    picture.convertToFormat(QImage::Format_RGB888).save(out + QStringLiteral("/rgb24.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_ARGB32).save(out + QStringLiteral("/argb32.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Indexed8).save(out + QStringLiteral("/indexed8.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Mono).save(out + QStringLiteral("/mono.bmp"), "BMP");
    picture.convertToFormat(QImage::Format_Grayscale8).save(out + QStringLiteral("/grey.jpg"), "JPG", 80);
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
    QFile gif(out + QStringLiteral("/picture.gif"));
    if (gif.open(QIODevice::WriteOnly))
        gif.write(QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                             "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                             "D\x01\x00;",
                             43));
}

} // namespace

// The build's said lists (or the installed ones), and names a list should not give.
void saidSeeds(const QString &content, const QString &out) {
    for (const char *sub : {"/.lirabel-content/said", "/said"}) {
        const QString dir = content + QLatin1String(sub);
        if (QDir(dir).exists()) {
            copyAll(smallest(dir, QStringLiteral(".txt"), 40), out);
            break;
        }
    }
    put(out + QStringLiteral("/outside.txt"), "Sounds/Pets/Pets0.wav\tun chat\n"
                                              "Sounds/Pets/../../../Documents/notes.txt\tun chat\n"
                                              "Sounds//etc/passwd\tun chien\n"
                                              "Sounds/Out/x.wav\tun lapin\n"
                                              "Sounds/Menu/Title3.wav\tLes v\xc3\xaatements\tv\xc3\xaatements\n");
}

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz-seeds CONTENTFOLDER OUTFOLDER\n");
        return 2;
    }
    makeGuiApplication();
    const QString content = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (const char *target : {"settings", "topicfile", "wav", "picture", "saidlist"})
        QDir(out).mkpath(QString::fromLatin1(target));
    settingsSeeds(out + QStringLiteral("/settings"));
    topicSeeds(content, out + QStringLiteral("/topicfile"));
    wavSeeds(content, out + QStringLiteral("/wav"));
    pictureSeeds(content, out + QStringLiteral("/picture"));
    saidSeeds(content, out + QStringLiteral("/saidlist"));
    for (const char *target : {"settings", "topicfile", "wav", "picture", "saidlist"})
        std::printf("%s: %lld seeds\n", target,
                    static_cast<long long>(QDir(out + QLatin1Char('/') + QLatin1String(target)).count() - 2));
    return 0;
}
