#pragma once
// A teacher's take made fit to stand in for a bundled voice: mono at the content's
// rate, the silence before and after the speech cut away, brought to the voices'
// loudness, and written as a 16-bit WAV in one step (a file is either the old one
// or the whole new one). A take that clipped, that holds no speech above the
// microphone's noise, or too little of it, is refused with a reason.

#include <QByteArray>
#include <QString>
#include <vector>

namespace lirabel {

constexpr int VoiceRate = 22050;
// Less speech than this is not an item said.
constexpr double MinSpeechSeconds = 0.3;
// What is kept of the quiet around the speech.
constexpr int LeadMs = 80;
constexpr int TailMs = 120;

struct FittedVoice {
    QString refusal;             // empty when the take is fit
    std::vector<qint16> samples; // mono, VoiceRate, at the voices' loudness
    double speechSeconds = 0;    // from the first to the last sound of speech
};

// stereo: `frames` frames of interleaved left and right 16-bit samples at `rate`.
FittedVoice fitVoice(const qint16 *stereo, qint64 frames, int rate);

// A recording made elsewhere in the takes' own format, as it stands otherwise
// (neither cut nor made louder): `frames` frames of `channels` interleaved
// 16-bit samples at `rate`, as mono samples at VoiceRate.
std::vector<qint16> asTakeSamples(const qint16 *interleaved, qint64 frames, int channels, int rate);

// A 16-bit mono PCM WAV file.
QByteArray wavFile(const std::vector<qint16> &mono, int rate = VoiceRate);

// Writes bytes to path atomically, making its folder when needed.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace lirabel
