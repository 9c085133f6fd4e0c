#pragma once
// What the tests on the private PulseAudio server share: asking the server with
// pactl, and waiting for something the server or the program does.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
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

// How far ahead of the clock the sink has rendered, in microseconds; -1 when the
// server does not say.
inline qint64 sinkLatencyUsec(const QString &sink) {
    bool named = false;
    for (const QString &line : pactl({QStringLiteral("list"), QStringLiteral("sinks")}).split(QLatin1Char('\n'))) {
        const QString field = line.trimmed();
        if (field.startsWith(QLatin1String("Name: ")))
            named = field.mid(6) == sink;
        else if (named && field.startsWith(QLatin1String("Latency: ")))
            return field.mid(9).section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    return -1;
}

// A microphone a test speaks into, as a person would: quiet until speak(), then a
// 440 Hz tone for as long as the word lasts. It is a null sink, "voice", heard
// through a source of its own, "mic" (a monitor would not count as a microphone),
// both fed in blocks as small as a sound card's, so what is said reaches the
// program as it is said.
class SpeakingMicrophone {
public:
    SpeakingMicrophone() = default;
    SpeakingMicrophone(const SpeakingMicrophone &) = delete;
    SpeakingMicrophone &operator=(const SpeakingMicrophone &) = delete;
    ~SpeakingMicrophone() { unplug(); }

    bool plugIn() {
        sink_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=voice"), QStringLiteral("sink_properties=device.description=Voice")});
        source_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                         QStringLiteral("source_name=mic"), QStringLiteral("master=voice.monitor"),
                         QStringLiteral("source_properties=device.description=Microphone")});
        // The program's sounds still go to the speakers the tests listen to.
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("null")});
        // Kept ticking like a sound card, whoever records (see with-pulseaudio.sh).
        ticking_.setStandardOutputFile(QProcess::nullDevice());
        ticking_.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=mic"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        return !sink_.isEmpty() && !source_.isEmpty() && ticking_.waitForStarted(5000);
    }

    // The server went away and took the microphone with it: nothing of it is
    // asked of the next server, whose modules are others.
    void forget() {
        sink_.clear();
        source_.clear();
        if (ticking_.state() != QProcess::NotRunning) {
            ticking_.kill();
            ticking_.waitForFinished(5000);
        }
    }

    // The microphone taken away, as a USB one pulled out.
    void unplug() {
        if (!source_.isEmpty())
            pactl({QStringLiteral("unload-module"), source_});
        source_.clear();
        if (ticking_.state() != QProcess::NotRunning) {
            ticking_.kill();
            ticking_.waitForFinished(5000);
        }
        if (!sink_.isEmpty())
            pactl({QStringLiteral("unload-module"), sink_});
        sink_.clear();
    }

    // Says a word of `seconds` and returns when it has been said, to its end;
    // events run meanwhile. False when it could not be said.
    bool speak(double seconds) {
        QTemporaryFile file;
        if (!file.open())
            return false;
        QByteArray word(qsizetype(seconds * 44100) * 2, Qt::Uninitialized);
        auto *samples = reinterpret_cast<qint16 *>(word.data());
        for (qsizetype i = 0; i < word.size() / 2; ++i)
            samples[i] = qint16(16000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
        if (file.write(word) != word.size() || !file.flush())
            return false;
        // A word said into the block the sink rendered while nobody listened would
        // wait for that block to run out.
        const bool ticking = waitFor(
            [] {
                const qint64 ahead = sinkLatencyUsec(QStringLiteral("voice"));
                return ahead >= 0 && ahead < 100000;
            },
            5000);
        if (!ticking)
            return false;
        QProcess pacat;
        pacat.setStandardInputFile(file.fileName());
        pacat.start(QStringLiteral("pacat"),
                    {QStringLiteral("--playback"), QStringLiteral("--device=voice"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                     QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        // pacat ends once the server has played all of it.
        return waitFor([&pacat] { return pacat.state() == QProcess::NotRunning; }, int(seconds * 1000) + 10000) &&
               pacat.exitStatus() == QProcess::NormalExit && pacat.exitCode() == 0;
    }

private:
    QString sink_, source_;
    QProcess ticking_;
};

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
