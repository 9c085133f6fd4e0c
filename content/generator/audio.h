#pragma once
// Sounds of the pack: espeak-ng voices, synthesised tunes, and the WAV files the
// program plays. The program waits for a sound by its size in bytes divided by
// about 45, which is its length in milliseconds only at 44100 bytes a second: so
// every file is PCM 22050 Hz, 16-bit, mono, with little silence around it.

#include <QString>

#include "platform/frenchvoice.h"

namespace lirabel::content {

constexpr int SampleRate = speech::SampleRate;
constexpr int EdgeSilenceMs = speech::EdgeSilenceMs;

using Samples = speech::Samples;

// The program's own French voice (platform/frenchvoice.h): the pack is spoken
// exactly as a teacher's topic is at run time. espeak-ng's library keeps global
// state and is not thread-safe: one Voice per process, and parallel work goes to
// separate processes.
class Voice : public FrenchVoice {};

using speech::resample;
using speech::trimSilence;
using speech::writeWav;

struct Tune;
// The tunes are soft square waves; the short jingles ring like small bells.
Samples playTune(const Tune &tune);

} // namespace lirabel::content
