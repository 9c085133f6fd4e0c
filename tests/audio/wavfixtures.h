#pragma once
// WAV files for the sound player's tests, made on the spot: well-formed ones through
// libsndfile, damaged ones byte by byte. One table of cases serves both the decoding
// test and the playback test, so both judge the same files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <vector>

namespace wavfixtures {

inline bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A 440 Hz tone of the given peak amplitude (1.0 is full scale).
inline bool writeTone(const QString &path, int rate, int channels, double seconds, int subformat = SF_FORMAT_PCM_16,
                      double amplitude = 0.5) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subformat;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const auto frames = sf_count_t(std::lround(rate * seconds));
    std::vector<double> samples(size_t(frames * channels));
    const double step = 2 * M_PI * 440.0 / rate;
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = amplitude * std::sin(step * double(i) + M_PI / 2);
    const sf_count_t written = sf_writef_double(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

inline void put16(QByteArray &b, quint16 v) {
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

inline void put32(QByteArray &b, quint32 v) {
    char le[4];
    qToLittleEndian(v, le);
    b.append(le, 4);
}

// The canonical 44-byte header of a PCM WAV, with every size given as it should be
// written, right or wrong.
inline QByteArray pcmHeader(quint32 riffSize, quint32 dataSize, int rate = 22050, int channels = 1, int bits = 16) {
    QByteArray b;
    b.append("RIFF", 4);
    put32(b, riffSize);
    b.append("WAVEfmt ", 8);
    put32(b, 16);
    put16(b, 1);
    put16(b, quint16(channels));
    put32(b, quint32(rate));
    put32(b, quint32(rate * channels * bits / 8));
    put16(b, quint16(channels * bits / 8));
    put16(b, quint16(bits));
    b.append("data", 4);
    put32(b, dataSize);
    return b;
}

// frames mono 16-bit samples of a constant value.
inline QByteArray pcmFrames(int frames, qint16 value = 1000) {
    QByteArray b;
    for (int i = 0; i < frames; ++i)
        put16(b, quint16(value));
    return b;
}

struct Case {
    const char *name;
    std::function<bool(const QString &path)> make; // empty: the file is not there
    int rate;                                      // what a good decoder makes of it; frames 0 means silence
    int channels;
    qint64 frames;
    int peak; // largest |sample| expected, -1 when not checked
    int peakSlack;
};

inline std::vector<Case> cases() {
    return {
        {"missing file", {}, 0, 0, 0, -1, 0},
        {"zero bytes", [](const QString &p) { return writeBytes(p, {}); }, 0, 0, 0, -1, 0},
        {"not a sound", [](const QString &p) { return writeBytes(p, "this is a text file, not a wave\n"); }, 0, 0, 0,
         -1, 0},
        {"header without channels",
         [](const QString &p) { return writeBytes(p, pcmHeader(36 + 2000, 2000, 22050, 0) + pcmFrames(1000)); }, 0, 0,
         0, -1, 0},
        {"placeholder sizes 0xFFFFFFFF",
         [](const QString &p) { return writeBytes(p, pcmHeader(0xFFFFFFFFu, 0xFFFFFFFFu) + pcmFrames(11025)); }, 22050,
         1, 11025, 1000, 0},
        {"placeholder data size 0", [](const QString &p) { return writeBytes(p, pcmHeader(36, 0) + pcmFrames(11025)); },
         0, 0, 0, -1, 0},
        {"truncated mid-sample",
         [](const QString &p) {
             // The header promises a second; the file ends after 11025 frames and a byte.
             return writeBytes(p, pcmHeader(36 + 44100, 44100) + pcmFrames(11025) + "\x01");
         },
         22050, 1, 11025, 1000, 0},
        {"float samples", [](const QString &p) { return writeTone(p, 22050, 1, 0.5, SF_FORMAT_FLOAT, 0.5); }, 22050, 1,
         11025, 16384, 2},
        {"8-bit samples", [](const QString &p) { return writeTone(p, 22050, 1, 0.5, SF_FORMAT_PCM_U8, 0.5); }, 22050, 1,
         11025, 16384, 256},
        {"stereo 44100", [](const QString &p) { return writeTone(p, 44100, 2, 0.5, SF_FORMAT_PCM_16, 0.5); }, 44100, 2,
         22050, 16384, 2},
    };
}

} // namespace wavfixtures
