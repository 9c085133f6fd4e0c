#pragma once
// What a content sound must be, for the program that plays it and the checker
// that judges a folder: one rule in one place.

#include <QString>

namespace lirabel {

// The decoder plays what is there of a cut-off WAV file; its data chunk still
// says how much there should be. Empty when the file is a RIFF WAVE file whose
// data chunk is all there, or not a RIFF WAVE file at all (the decoder judges
// those); else why not ("truncated (...)", "has no data chunk", or why the file
// could not be opened). Reads the chunk headers only.
QString wavCutOffReason(const QString &path);

} // namespace lirabel
