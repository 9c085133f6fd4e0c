#include "platform/frenchvoice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <cstdlib>

#include "platform/loudness.h"

namespace lirabel {

namespace {

constexpr int Rate = 150; // words a minute: a little slower than the default 175
constexpr int Pitch = 55;
constexpr int HeardLevel = 160; // about -46 dBFS: below it a sample counts as silence

speech::Samples *target = nullptr;

int collect(short *wav, int count, espeak_EVENT *) {
    if (wav && target)
        target->insert(target->end(), wav, wav + count);
    return 0;
}

} // namespace

namespace speech {

Samples trimSilence(const Samples &in, int rate) {
    const std::size_t edge = std::size_t(rate) * EdgeSilenceMs / 1000;
    std::size_t first = in.size(), last = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (std::abs(int(in[i])) > HeardLevel) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == in.size())
        return Samples(2 * edge, 0);
    Samples out(edge, 0);
    out.insert(out.end(), in.begin() + std::ptrdiff_t(first), in.begin() + std::ptrdiff_t(last) + 1);
    out.insert(out.end(), edge, 0);
    return out;
}

Samples resample(const Samples &in, int fromRate, int toRate) {
    if (fromRate == toRate || in.empty())
        return in;
    // The best of libsamplerate's converters: a voice keeps its high sounds and
    // gains no aliasing.
    const double ratio = double(toRate) / fromRate;
    std::vector<float> from(in.size()), to(std::size_t(std::ceil(double(in.size()) * ratio)) + 16);
    src_short_to_float_array(in.data(), from.data(), int(in.size()));
    SRC_DATA d{};
    d.data_in = from.data();
    d.input_frames = long(from.size());
    d.data_out = to.data();
    d.output_frames = long(to.size());
    d.src_ratio = ratio;
    if (src_simple(&d, SRC_SINC_BEST_QUALITY, 1) != 0)
        return {};
    Samples out(std::size_t(d.output_frames_gen));
    src_float_to_short_array(to.data(), out.data(), int(out.size()));
    return out;
}

bool writeWav(const QString &path, const Samples &samples, QString *error) {
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        return false;
    }
    const auto written = sf_writef_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    if (written != sf_count_t(samples.size())) {
        if (error)
            *error = QStringLiteral("%1: short write").arg(path);
        return false;
    }
    return true;
}

} // namespace speech

FrenchVoice::FrenchVoice() {
    nativeRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (nativeRate_ <= 0) {
        error_ = QStringLiteral("espeak-ng could not start (is espeak-ng-data installed?)");
        return;
    }
    espeak_SetSynthCallback(collect);
    if (espeak_SetVoiceByName("fr") != EE_OK) {
        error_ = QStringLiteral("espeak-ng has no French voice 'fr'");
        return;
    }
    espeak_SetParameter(espeakRATE, Rate, 0);
    espeak_SetParameter(espeakPITCH, Pitch, 0);
}

QString FrenchVoice::engineVersion() {
    static const QString version = [] {
        // The library's version alone misses a new French dictionary or new
        // phoneme tables, which change what is said as much as a new engine.
        espeak_ng_InitializePath(nullptr);
        const char *path = nullptr;
        const QString engine = QString::fromUtf8(espeak_Info(&path));
        QCryptographicHash h(QCryptographicHash::Sha256);
        const QString data = QString::fromUtf8(path ? path : "");
        for (const char *file : {"fr_dict", "lang/roa/fr", "phontab", "phonindex", "phondata", "intonations"}) {
            QFile f(data + QLatin1Char('/') + QLatin1String(file));
            h.addData(QByteArrayView(file));
            if (f.open(QIODevice::ReadOnly))
                h.addData(f.readAll());
        }
        return QStringLiteral("espeak-ng %1, French data %2")
            .arg(engine, QString::fromLatin1(h.result().toHex().left(16)));
    }();
    return version;
}

speech::Samples FrenchVoice::speak(const QString &text) {
    using namespace speech;
    if (!ok())
        return {};
    Samples raw;
    target = &raw;
    const QByteArray utf8 = text.toUtf8();
    espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    target = nullptr;
    if (nativeRate_ != SampleRate)
        raw = resample(raw, nativeRate_, SampleRate);
    // Measured without the silence around it; trimmed again after, since a
    // lowered voice may start below the level that counts as heard.
    return trimSilence(normaliseLoudness(trimSilence(raw), SampleRate, VoiceLoudness));
}

QString spokenTextsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/lirabel/speech");
}

QString SpokenTexts::fileFor(const QString &text) {
    // Named by what is said and what says it: a new engine or French data speaks
    // every text afresh.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(FrenchVoice::engineVersion().toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(text.toUtf8());
    const QString path =
        folder_ + QLatin1Char('/') + QString::fromLatin1(h.result().toHex().left(32)) + QStringLiteral(".wav");
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
        return path;
    if (!voice_) {
        // One voice for the process, made at its first word.
        static FrenchVoice voice;
        voice_ = &voice;
    }
    if (!voice_->ok() || !QDir().mkpath(folder_))
        return {};
    const speech::Samples samples = voice_->speak(text);
    // Written whole beside its name, then renamed: another copy of the program
    // may be speaking the same text at the same moment.
    const QString temporary = path + QStringLiteral(".%1.tmp").arg(::getpid());
    if (samples.empty() || !speech::writeWav(temporary, samples) ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return {};
    }
    return path;
}

} // namespace lirabel
