// What a device that does not take the recorder's format gives: every input
// becomes stereo 16-bit at 44100 Hz, and the way back for playback.

#include <QtTest>

#include "platform/audiodevice.h"

using namespace lirabel;

namespace {

// Sets only sample type, channel count and rate, the three properties these tests vary.
QAudioFormat format(QAudioFormat::SampleFormat type, int channels, int rate) {
    QAudioFormat f;
    f.setSampleFormat(type);
    f.setChannelCount(channels);
    f.setSampleRate(rate);
    return f;
}

// The recorder's format, stereo 16-bit at 44100 Hz, is the target of every conversion here except
// backToAMonoDevice, where it is the source.
const QAudioFormat Recorder = format(QAudioFormat::Int16, 2, 44100);

// Lays the list's values out as raw bytes in host byte order, the way a device buffer holds them:
// two qint16 give four bytes.
template <typename T> QByteArray bytesOf(const QList<T> &v) {
    return QByteArray(reinterpret_cast<const char *>(v.constData()), v.size() * qsizetype(sizeof(T)));
}

QList<qint16> int16s(const QByteArray &b) {
    QList<qint16> out(b.size() / 2);
    std::memcpy(out.data(), b.constData(), size_t(b.size()));
    return out;
}

} // namespace

class TestPcmConverter : public QObject {
    Q_OBJECT
private slots:
    void sampleTypesAndChannels_data();
    void sampleTypesAndChannels();
    void rateChangeInterpolates();
    void rateChangeIsTheSameInPieces();
    void backToAMonoDevice();
};

// Each row gives a device format, its raw bytes, the stereo 16-bit samples expected, and how far
// each sample may stray.
void TestPcmConverter::sampleTypesAndChannels_data() {
    QTest::addColumn<QAudioFormat>("from");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<qint16>>("expected");
    // One step of the coarser format.
    QTest::addColumn<int>("within");
    QTest::newRow("same format passes through")
        << Recorder << bytesOf(QList<qint16>{1, -2, 32767, -32768}) << QList<qint16>{1, -2, 32767, -32768} << 0;
    QTest::newRow("mono heard on both sides")
        << format(QAudioFormat::Int16, 1, 44100) << bytesOf(QList<qint16>{1000, -16384})
        << QList<qint16>{1000, 1000, -16384, -16384} << 1;
    // 0.5 times 32767 is 16383.5, so a slack of 1 accepts either rounding, while 2.0 must clip to
    // 32767.
    QTest::newRow("float, clipped beyond full scale")
        << format(QAudioFormat::Float, 2, 44100) << bytesOf(QList<float>{0.5f, -1.0f, 2.0f, 0.0f})
        << QList<qint16>{16384, -32767, 32767, 0} << 1;
    // The four values make a single four-channel frame, so one stereo frame comes out: 1 << 30 is
    // half of full scale and gives 16384, and the third and fourth channels are dropped.
    QTest::newRow("four channels keep the first two")
        << format(QAudioFormat::Int32, 4, 44100) << bytesOf(QList<qint32>{1 << 30, -(1 << 30), 123456, 999999})
        << QList<qint16>{16384, -16384} << 1;
    // 128 is the midpoint and becomes 0; the slack of 520 leaves the exact 8-bit scaling of 255
    // and 0 open.
    QTest::newRow("unsigned 8-bit") << format(QAudioFormat::UInt8, 2, 44100) << bytesOf(QList<quint8>{128, 255, 0, 128})
                                    << QList<qint16>{0, 32767, -32767, 0} << 520;
}

void TestPcmConverter::sampleTypesAndChannels() {
    QFETCH(QAudioFormat, from);
    QFETCH(QByteArray, input);
    QFETCH(QList<qint16>, expected);
    QFETCH(int, within);
    PcmConverter c(from, Recorder);
    QByteArray out;
    // convert appends to out, which rateChangeIsTheSameInPieces relies on when it collects piece
    // after piece into one array.
    c.convert(input.constData(), input.size(), out);
    const QList<qint16> got = int16s(out);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got[i] - expected[i]) <= within,
                 qPrintable(QStringLiteral("sample %1: %2, not %3").arg(i).arg(got[i]).arg(expected[i])));
}

void TestPcmConverter::rateChangeInterpolates() {
    // 22050 Hz: every other output frame lies halfway between two input frames.
    PcmConverter c(format(QAudioFormat::Int16, 2, 22050), Recorder);
    QByteArray out;
    const QByteArray in = bytesOf(QList<qint16>{0, 0, 1000, -1000, 2000, -2000});
    c.convert(in.constData(), in.size(), out);
    // Three input frames become five: 500/-500 and 1500/-1500 lie halfway between neighbours, and
    // nothing is produced past the last input frame.
    QCOMPARE(int16s(out), (QList<qint16>{0, 0, 500, -500, 1000, -1000, 1500, -1500, 2000, -2000}));
}

void TestPcmConverter::rateChangeIsTheSameInPieces() {
    // One second at 48000 Hz, whole and in the device's odd-sized pieces: the
    // same 44100 frames either way.
    QList<qint16> in;
    for (int i = 0; i < 48000; ++i)
        in << qint16(10000 * std::sin(i * 0.01)) << qint16(i % 1000);
    const QByteArray bytes = bytesOf(in);
    const QAudioFormat from = format(QAudioFormat::Int16, 2, 48000);
    PcmConverter whole(from, Recorder), pieces(from, Recorder);
    QByteArray a, b;
    whole.convert(bytes.constData(), bytes.size(), a);
    // Pieces of 1237 four-byte frames; 48000 is no multiple of 1237, so the last piece is shorter,
    // and b can match a only if the converter keeps its position between calls.
    for (qsizetype at = 0; at < bytes.size(); at += 4 * 1237)
        pieces.convert(bytes.constData() + at, std::min<qsizetype>(4 * 1237, bytes.size() - at), b);
    // 48000 frames at 48000 Hz resampled to 44100 Hz give 44100 frames, give or take one.
    QVERIFY(std::abs(a.size() / 4 - 44100) <= 1);
    QCOMPARE(a, b);
}

void TestPcmConverter::backToAMonoDevice() {
    PcmConverter c(Recorder, format(QAudioFormat::Float, 1, 44100));
    QByteArray out;
    // Two stereo frames: 16384 and 0 average to 8192, about 0.25 of full scale, and the second
    // frame gives -1.0, so 8 bytes of float come out.
    const QByteArray in = bytesOf(QList<qint16>{16384, 0, -32767, -32767});
    c.convert(in.constData(), in.size(), out);
    QCOMPARE(out.size(), 8);
    float v[2];
    std::memcpy(v, out.constData(), 8);
    QVERIFY(std::abs(v[0] - 0.25f) < 0.001f);
    QVERIFY(std::abs(v[1] + 1.0f) < 0.001f);
}

QTEST_MAIN(TestPcmConverter)
#include "test_pcmconverter.moc"
