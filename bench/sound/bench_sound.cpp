// How quickly the sound player answers: play() returning, the first samples handed
// to the audio stream, and what an idle player costs. Runs inside a private
// PulseAudio server with a null sink, started by re-running itself through
// tests/audio/with-pulseaudio.sh.

#include "platform/pulseaudiodevice.h"
#include "platform/soundplayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "../common/measure.h"

using lirabel::PcmSoundPlayer;
using Clock = std::chrono::steady_clock;

namespace {

using lirabel::bench::cpuMs;

constexpr int kRuns = 50;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char *what, std::vector<double> v, const char *note = "") {
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    std::printf("%s: median %.3f ms, max %.3f ms (n=%zu)%s\n", what, median, v.back(), v.size(), note);
}

bool waitFor(const std::function<bool()> &done, int limitMs) {
    return lirabel::bench::waitUntil(done, limitMs, 1);
}

void idleCpu(const char *what, int seconds) {
    const double before = cpuMs();
    lirabel::bench::sleepInLoop(seconds * 1000);
    const double used = cpuMs() - before;
    std::printf("%s: %.1f ms CPU in %d s (%.3f %%)\n", what, used, seconds, 100.0 * used / (seconds * 1000.0));
}

// A voice of the usual length and size: 2.05 s at 22050 Hz mono, about 90 KB.
bool writeVoice(const QString &path) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> s(size_t(22050 * 2.05));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = short(9000 * std::sin(double(i) * 0.06) * std::sin(double(i) * 0.0007));
    const auto n = sf_writef_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
    return n == sf_count_t(s.size());
}

// A teacher's own recording of several minutes: 5 minutes at 44100 Hz stereo,
// about 53 MB of samples.
bool writeRecording(const QString &path) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> s(size_t(44100 * 2));
    bool ok = true;
    for (int second = 0; second < 300 && ok; ++second) {
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = short(6000 * std::sin(double(i + size_t(second) * s.size()) * 0.03));
        ok = sf_writef_short(f, s.data(), 44100) == 44100;
    }
    sf_close(f);
    return ok;
}

// play() from silence, again and again: how long it takes to return, and how long
// until the server has the first samples.
bool measureFromSilence(PcmSoundPlayer &player, const QString &path, int runs, std::vector<double> &returns,
                        std::vector<double> &first) {
    for (int i = 0; i < runs; ++i) {
        player.stop();
        lirabel::bench::sleepInLoop(30);
        const auto t0 = Clock::now();
        player.play(path);
        returns.push_back(ms(Clock::now() - t0));
        if (!waitFor([&] { return player.bytesDelivered() > 0; }, 5000)) {
            std::fprintf(stderr, "bench-sound: the sink took no samples\n");
            return false;
        }
        first.push_back(ms(player.firstSamplesTime() - t0));
    }
    return true;
}

int reexecInsidePulseAudio(int argc, char **argv) {
    std::vector<char *> args{const_cast<char *>("bash"), const_cast<char *>(LIRABEL_WITH_PULSEAUDIO),
                             const_cast<char *>("/proc/self/exe")};
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        args[2] = self;
    }
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("bash", args.data());
    std::perror("bench-sound: cannot run with-pulseaudio.sh");
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    // Never the desktop's server: the benchmark would be heard, and measure whatever
    // else plays there.
    if (qEnvironmentVariableIsEmpty("LIRABEL_PRIVATE_PULSEAUDIO"))
        return reexecInsidePulseAudio(argc, argv);

    QCoreApplication app(argc, argv);
    // What releasing saves, measured below: a stream left open with nothing to play.
    lirabel::PulseAudioDevice open;
    if (!open.InitPlayback(1, 22050, 16, 2205, -1, 4)) {
        std::fprintf(stderr, "bench-sound: no audio output in the private server\n");
        return 1;
    }
    open.Uninitialize();
    QTemporaryDir dir;
    const QString voice = dir.filePath("voice.wav");
    if (!writeVoice(voice)) {
        std::fprintf(stderr, "bench-sound: cannot write %s\n", qPrintable(voice));
        return 1;
    }
    std::printf("voice file: %lld bytes, 2.05 s, 22050 Hz mono\n", static_cast<long long>(QFile(voice).size()));

    std::vector<double> decode;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        const QByteArray pcm = PcmSoundPlayer::decodeForTest(voice);
        decode.push_back(ms(Clock::now() - t0));
        if (pcm.isEmpty())
            return 1;
    }
    report("decode alone", decode);

    PcmSoundPlayer player;
    // Sounds of the program mostly start from silence, when the player has released
    // its stream and must open a new one.
    std::vector<double> coldReturn, coldFirst;
    if (!measureFromSilence(player, voice, kRuns, coldReturn, coldFirst))
        return 1;
    std::vector<double> warmReturn, warmFirst;
    for (int i = 0; i < kRuns; ++i) {
        lirabel::bench::sleepInLoop(60);
        const auto t0 = Clock::now();
        player.play(voice);
        warmReturn.push_back(ms(Clock::now() - t0));
        if (!waitFor([&] { return player.bytesDelivered() > 0; }, 5000))
            return 1;
        warmFirst.push_back(ms(player.firstSamplesTime() - t0));
    }
    report("play() returns", coldReturn, ", from silence (opens a stream)");
    report("play() returns", warmReturn, ", cutting off a playing sound");
    report("first samples to device", coldFirst, ", from silence");
    report("first samples to device", warmFirst, ", cutting off a playing sound");

    const QString recording = dir.filePath("recording.wav");
    if (!writeRecording(recording)) {
        std::fprintf(stderr, "bench-sound: cannot write %s\n", qPrintable(recording));
        return 1;
    }
    std::vector<double> longReturn, longFirst;
    if (!measureFromSilence(player, recording, 20, longReturn, longFirst))
        return 1;
    std::printf("recording file: %lld bytes, 300 s, 44100 Hz stereo\n",
                static_cast<long long>(QFile(recording).size()));
    report("play() returns", longReturn, ", the recording, from silence");
    report("first samples to device", longFirst, ", the recording, from silence");

    player.stop();
    player.play(voice);
    const auto start = Clock::now();
    if (!waitFor([&] { return !player.isPlaying(); }, 10000)) {
        std::fprintf(stderr, "bench-sound: the sound did not end\n");
        return 1;
    }
    std::printf("stream released %.0f ms after a 2050 ms sound started\n", ms(Clock::now() - start));
    idleCpu("idle after one sound", 5);

    // What releasing saves: a stream left open with nothing to play.
    if (open.InitPlayback(1, 22050, 16, 2205, -1, 4))
        idleCpu("for comparison, an open idle playback stream", 5);
    open.Uninitialize();

    // A machine whose sound server is not there: play() stays as quick, and the
    // request is over (in silence) soon after.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath("no-server")));
    PcmSoundPlayer unheard;
    std::vector<double> silentReturn, silentOver;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Clock::now();
        unheard.play(voice);
        silentReturn.push_back(ms(Clock::now() - t0));
        if (!waitFor([&] { return !unheard.isPlaying(); }, 5000)) {
            std::fprintf(stderr, "bench-sound: a sound without a server did not end\n");
            return 1;
        }
        silentOver.push_back(ms(Clock::now() - t0));
    }
    report("play() returns", silentReturn, ", no sound server");
    report("request over", silentOver, ", no sound server");
    return 0;
}
