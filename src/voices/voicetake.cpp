/*
 * Turns a recorded take into mono 16-bit samples at VoiceRate, or refuses it with one of three
 * reasons: it clipped, it held no speech above the noise floor, or it held too little speech. The
 * clipping check runs on the raw stereo input. toMono then averages the channels and resamples
 * them with libsamplerate. fitVoice finds the speech in 10 ms windows, trims to it with lead and
 * tail margins, fades the edges and hands the result to the loudness functions. asTakeSamples does
 * only the conversion. wavFile and saveFileAtomically turn the samples into a file on disk.
 */
#include "voices/voicetake.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <samplerate.h>

#include "platform/loudness.h"

namespace lirabel {

namespace {

const QString TooLoud = QStringLiteral(
    "The recording was too loud: the sound was cut off (clipped). Move a little further from the microphone or turn "
    "its level down, and record again. Nothing was saved.");
const QString NothingHeard = QStringLiteral(
    "Nothing was heard above the microphone's noise. Check that the right microphone is chosen, speak closer to it, "
    "and record again. Nothing was saved.");
const QString TooShort = QStringLiteral(
    "That was too short to be the item (less than 0.3 s of speech). Press Space, say the item, wait a moment and "
    "press Space again. Nothing was saved.");

// Three samples in a row at full scale: the wave was cut off there.
bool clipped(const qint16 *samples, qint64 count) {
    // Assumes two interleaved channels and counts each channel's run separately, so full-scale
    // samples that alternate between left and right never add up to a run.
    for (int channel = 0; channel < 2; ++channel) {
        int run = 0;
        for (qint64 i = channel; i < count; i += 2) {
            const int v = samples[i];
            // Both -32767 and -32768 count as full scale, so the check is symmetric around zero.
            run = (v >= 32767 || v <= -32767) ? run + 1 : 0;
            if (run == 3)
                return true;
        }
    }
    return false;
}

// Interleaved 16-bit frames of `channels` channels, their mean, at VoiceRate.
std::vector<float> toMono(const qint16 *interleaved, qint64 frames, int channels, int rate) {
    std::vector<float> mono(static_cast<size_t>(frames));
    // One factor both averages the channels and maps them to [-1, 1): with two channels both at
    // 16384, the sum 32768 times 1/65536 gives 0.5.
    const float scale = 1.0f / (32768.0f * float(channels));
    for (qint64 i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += float(interleaved[i * channels + c]);
        mono[size_t(i)] = sum * scale;
    }
    if (rate == VoiceRate || frames == 0)
        return mono;
    const double ratio = double(VoiceRate) / rate;
    // The 16 extra frames are slack over the expected length: 48000 frames at 48000 Hz give a
    // ratio of 0.459375 and room for 22050 + 16 floats.
    std::vector<float> out(size_t(std::ceil(double(frames) * ratio)) + 16);
    SRC_DATA d{};
    d.data_in = mono.data();
    d.input_frames = long(frames);
    d.data_out = out.data();
    d.output_frames = long(out.size());
    d.src_ratio = ratio;
    // The fast sinc converter: clean for speech, and quick enough that a take is
    // saved as Stop is pressed.
    if (src_simple(&d, SRC_SINC_FASTEST, 1) != 0)
        return {};
    // Drops the unused slack, keeping only the frames the converter produced.
    out.resize(size_t(d.output_frames_gen));
    return out;
}

} // namespace

FittedVoice fitVoice(const qint16 *stereo, qint64 frames, int rate) {
    FittedVoice v;
    // The count passed is in samples, so it is twice the frame count.
    if (clipped(stereo, frames * 2)) {
        v.refusal = TooLoud;
        return v;
    }
    const std::vector<float> mono = toMono(stereo, frames, 2, rate);

    // Levels of 10 ms windows. The microphone's noise is what the quietest tenth
    // of them hold; speech stands 10 dB above it, and never below -50 dBFS. Noise
    // above -40 dBFS is taken for a steady sound rather than for the room.
    constexpr int Window = VoiceRate / 100;
    // Window is 220 samples, and a trailing part-window is left out of the levels.
    const size_t windows = mono.size() / Window;
    std::vector<double> level(windows);
    for (size_t w = 0; w < windows; ++w) {
        double sum = 0;
        for (size_t i = w * Window; i < (w + 1) * Window; ++i)
            sum += double(mono[i]) * mono[i];
        // The 1e-12 keeps log10 away from zero: a silent window reads -120 dB, the same as the
        // default noise value.
        level[w] = 10 * std::log10(sum / Window + 1e-12);
    }
    double noise = -120;
    if (windows > 0) {
        std::vector<double> sorted = level;
        // Takes the 10th percentile without a full sort: 300 windows (3 s) put the noise at sorted
        // index 30.
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(windows / 10), sorted.end());
        noise = sorted[windows / 10];
    }
    // The threshold always lies between -50 and -30 dB: noise at -70 gives -50, noise at -45 gives
    // -35, and noise at -30 is capped to -40 and gives -30.
    const double threshold = std::max(-50.0, std::min(noise, -40.0) + 10.0);

    // Speech: runs of loud windows, joined across pauses shorter than 250 ms;
    // a run shorter than 60 ms on its own (a key's click, a breath) is not.
    constexpr size_t JoinGap = 25, MinRun = 6;
    struct Run {
        size_t from, to; // windows [from, to)
    };
    std::vector<Run> runs;
    for (size_t w = 0; w < windows; ++w) {
        if (level[w] <= threshold)
            continue;
        // to is one past the last loud window, so the difference counts quiet windows: a run
        // ending at window 10 (to 11) joins a loud window at 36, since 36 - 11 = 25.
        if (!runs.empty() && w - runs.back().to <= JoinGap)
            runs.back().to = w + 1;
        else
            runs.push_back({w, w + 1});
    }
    // Short runs are removed only after joining, so a click that was joined onto speech stays part
    // of it.
    std::erase_if(runs, [](const Run &r) { return r.to - r.from < MinRun; });
    if (runs.empty()) {
        v.refusal = NothingHeard;
        return v;
    }
    // The span is counted in samples from the start of the first run to the end of the last, so it
    // includes the pauses between runs.
    const size_t first = runs.front().from * Window, last = runs.back().to * Window;
    v.speechSeconds = double(last - first) / VoiceRate;
    // 0.3 s is 6615 samples, about 30 windows.
    if (v.speechSeconds < MinSpeechSeconds) {
        v.refusal = TooShort;
        return v;
    }

    // At 22050 Hz the lead is 1764 samples and the tail 2646.
    const size_t lead = size_t(VoiceRate) * LeadMs / 1000, tail = size_t(VoiceRate) * TailMs / 1000;
    // Both margins are clamped to the ends of the buffer.
    const size_t from = first > lead ? first - lead : 0, to = std::min(mono.size(), last + tail);
    std::vector<qint16> kept(to - from);
    // 10 ms fades where the cut falls inside the room's sound.
    const size_t fade = std::min<size_t>(Window, kept.size() / 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        double g = 1.0;
        if (i < fade)
            g = double(i) / fade;
        else if (kept.size() - 1 - i < fade)
            g = double(kept.size() - 1 - i) / fade;
        // The clamp is needed because a value of exactly 1.0 would scale to 32768, one past the
        // qint16 range.
        kept[i] = qint16(std::clamp(std::lround(mono[from + i] * 32768.0 * g), -32768L, 32767L));
    }
    // The take is refused when integratedLoudness gives no measure for the trimmed samples.
    if (!integratedLoudness(kept, VoiceRate)) {
        v.refusal = NothingHeard;
        return v;
    }
    v.samples = normaliseLoudness(kept, VoiceRate, VoiceLoudness);
    return v;
}

std::vector<qint16> asTakeSamples(const qint16 *interleaved, qint64 frames, int channels, int rate) {
    // These guards keep toMono from dividing by zero in its scale and its ratio.
    if (channels < 1 || rate < 1)
        return {};
    const std::vector<float> mono = toMono(interleaved, frames, channels, rate);
    std::vector<qint16> out(mono.size());
    for (size_t i = 0; i < mono.size(); ++i)
        out[i] = qint16(std::lrint(std::clamp(mono[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    return out;
}

QByteArray wavFile(const std::vector<qint16> &mono, int rate) {
    const quint32 dataBytes = quint32(mono.size() * sizeof(qint16));
    QByteArray b(44, '\0');
    char *h = b.data();
    auto u32 = [](char *at, quint32 v) { qToLittleEndian(v, at); };
    auto u16 = [](char *at, quint16 v) { qToLittleEndian(v, at); };
    std::memcpy(h, "RIFF", 4);
    // The RIFF size is the file length minus its first 8 bytes: 36 header bytes plus the data.
    u32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    u32(h + 16, 16);
    u16(h + 20, 1); // PCM
    u16(h + 22, 1); // mono
    u32(h + 24, quint32(rate));
    // The byte rate is rate times 2 because each mono 16-bit frame is 2 bytes; the block align and
    // bit depth below follow from the same format.
    u32(h + 28, quint32(rate) * 2);
    u16(h + 32, 2);
    u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    u32(h + 40, dataBytes);
    b.resize(44 + qsizetype(dataBytes));
    // The samples are written little-endian straight after the 44-byte header.
    qToLittleEndian<qint16>(mono.data(), qsizetype(mono.size()), b.data() + 44);
    return b;
}

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    // The result of mkpath is ignored: a missing folder shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so after a failed
    // open, short write or failed commit the old file stays as it was.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written: %2").arg(path, f.errorString());
    return false;
}

} // namespace lirabel
