// What a recording costs: memory per minute, and the user-interface thread's time
// in NewData for each 0.3 s capture buffer, over a five-minute recording fed by
// the scripted device on a manual clock.

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/state.h"
#include "platform/audiodevice.h"
#include "platform/random.h"
#include "platform/scriptedaudio.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "recorder/voicerecorder.h"

using namespace lirabel;

namespace {

// Resident memory in bytes, from /proc.
long long residentBytes() {
    // The second field of /proc/self/statm is the resident size in pages, and multiplying by 4096
    // assumes 4 KiB pages. If the file cannot be read, both values stay 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    SharedState m({clock, sound, random}, dir.path(), dir.path());
    ScriptedAudio script;
    script.inputs = {QStringLiteral("microphone")};
    VoiceRecorder r(m, std::make_unique<ScriptedAudioDevice>(clock, script), nullptr);

    // Holds one entry per capture buffer, in milliseconds, filled by the wrapper below.
    std::vector<double> ms;
    // Keeps the recorder's own handler and wraps it, so only its work is timed. This must happen
    // before the click, so that every buffer passes through the wrapper.
    AudioDevice::NewDataHandler inner = r.tSound->NewData;
    r.tSound->NewData = [&](char *data, int bytes) {
        const auto t0 = std::chrono::steady_clock::now();
        inner(data, bytes);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };

    // Taken before recording starts, so both memory figures below are growth and not totals.
    const long long before = residentBytes();
    r.cmdRecording->click();
    // The scripted device runs on this clock, so advancing it feeds the recorder a minute of input
    // without any real waiting.
    clock.advance(60 * 1000);
    const long long oneMinute = residentBytes() - before;
    const qint64 heldOneMinute = r.RecordedSamples.bytesHeld();
    // Four more minutes plus 300 ms, which is one more 0.3 s buffer past the five minutes.
    clock.advance(4 * 60 * 1000 + 300);
    const long long fiveMinutes = residentBytes() - before;

    const double mb = 1e6;
    // The format figure is 60 s × 44100 frames × 4 bytes = 10,584,000 bytes, printed as 10.58 MB a
    // minute.
    std::printf("recorder memory: %.2f MB held after 1 min, resident +%.2f MB after 1 min, +%.2f MB after 5 min "
                "(%.2f MB a minute); the format itself is %.2f MB a minute\n",
                heldOneMinute / mb, oneMinute / mb, fiveMinutes / mb, fiveMinutes / mb / 5, 60.0 * 44100 * 4 / mb);
    std::printf("recorder stopped by itself: %s at %.1f s\n", r.cmdRecording->isChecked() ? "no" : "yes",
                double(r.RecordedFrames()) / 44100);
    std::sort(ms.begin(), ms.end());
    // An odd count takes the middle entry; an even count averages the two middle ones. With n=1000
    // that is (ms[499]+ms[500])/2. After the sort, ms.back() is the maximum.
    const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("recorder NewData per capture buffer: median %.3f ms, max %.3f ms (n=%zu)\n", median, ms.back(),
                ms.size());
    return 0;
}
