// The checker's judgement of sounds: each plays whole in the program, in the
// content's format, at the loudness of the others.

#include "audio.h"
#include "checking.h"
#include "contentformat/safefile.h"
#include "contentformat/wavfile.h"
#include "loudness.h"

#include <sndfile.h>

#include <QFileInfo>

#include <cmath>
#include <unistd.h>

namespace lirabel::content {

void Checker::sound(const QString &topic, const QString &name, const QString &folder) {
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
    if (const QString why = wavCutOffReason(*path); !why.isEmpty()) {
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
void Checker::loudness(const QString &topic, const QString &rel, const std::vector<short> &s, int rate, int channels) {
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
} // namespace lirabel::content
