#pragma once
// What the tests on the private PulseAudio server share: asking the server with
// pactl, and waiting for something the server or the program does.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <cmath>
#include <functional>

namespace lirabel::pulsetools {

inline QString pactl(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Loads a 440 Hz sine source, the microphone of these tests; returns the module's
// number, empty when it did not load.
inline QString loadSineMicrophone() {
    return pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                  QStringLiteral("source_name=sine"), QStringLiteral("frequency=440")});
}

// Lets events run until done() holds or ms have passed; false when they passed.
inline bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// How many streams the server has: "source-outputs" record, "sink-inputs" play.
inline int streams(const char *kind) {
    const QString list = pactl({QStringLiteral("list"), QStringLiteral("short"), QLatin1String(kind)});
    return list.isEmpty() ? 0 : int(list.count(QLatin1Char('\n'))) + 1;
}

// How long the sound lasts in channel 0 of interleaved 16-bit samples: the 10 ms
// windows whose RMS is at least minRms.
inline double soundSeconds(const QList<qint16> &samples, int channels, int rate, double minRms) {
    const qsizetype window = rate / 100;
    int loud = 0;
    for (qsizetype at = 0; (at + window) * channels <= samples.size(); at += window) {
        double sum = 0;
        for (qsizetype i = at; i < at + window; ++i)
            sum += double(samples[i * channels]) * samples[i * channels];
        if (std::sqrt(sum / double(window)) >= minRms)
            ++loud;
    }
    return loud / 100.0;
}

// What the null sink plays, from start() to stop(): 44100 Hz stereo.
class SinkListener {
public:
    bool start() {
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=null.monitor"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                      QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        return parec_.waitForStarted();
    }
    // Waits until the monitor's first samples arrive: from then on, all the sink
    // plays is heard.
    bool hearing(int ms = 5000) { return parec_.bytesAvailable() > 0 || parec_.waitForReadyRead(ms); }
    // Waits until what was heard holds a sample louder than `loud` followed by
    // `quietSeconds` of quieter ones: a sound heard to its end.
    bool heardTheEndOf(int loud, double quietSeconds, int ms) {
        return waitFor(
            [&] {
                bytes_ += parec_.readAllStandardOutput();
                const auto *samples = reinterpret_cast<const qint16 *>(bytes_.constData());
                qsizetype end = bytes_.size() / 2, last = end;
                while (last > 0 && std::abs(samples[last - 1]) <= loud)
                    --last;
                return last > 0 && double(end - last) / 2 / 44100 >= quietSeconds;
            },
            ms);
    }
    QList<qint16> stop() {
        QTest::qWait(100);
        bytes_ += parec_.readAllStandardOutput();
        parec_.terminate();
        parec_.waitForFinished(5000);
        bytes_ += parec_.readAllStandardOutput();
        QList<qint16> heard(bytes_.size() / 2);
        std::memcpy(heard.data(), bytes_.constData(), size_t(heard.size()) * 2);
        return heard;
    }

private:
    QByteArray bytes_;
    QProcess parec_;
};

// The texts of the message boxes up.
inline QStringList visibleMessages() {
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            texts << box->text();
    return texts;
}

inline void acceptMessages() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            box->button(QMessageBox::Ok)->click();
}

} // namespace lirabel::pulsetools
