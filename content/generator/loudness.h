#pragma once
// Loudness of the pack's sounds: the measure and the normalising are the
// program's own (platform/loudness.h), so that the teacher's recordings and the
// bundled voices meet the same figures.

#include "platform/loudness.h"

#include <QString>

namespace lirabel::content {

using lirabel::integratedLoudness;
using lirabel::LoudnessTolerance;
using lirabel::MusicLoudness;
using lirabel::normaliseLoudness;
using lirabel::PeakCeiling;
using lirabel::VoiceLoudness;

// Whether a sound of the pack (its name without folder or extension) is a tune
// or a jingle, whose target is MusicLoudness; every other sound is a voice.
bool isMusicSound(const QString &name);

} // namespace lirabel::content
