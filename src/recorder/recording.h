#pragma once
// The recorder's memory: stereo 16-bit frames, kept in blocks of one second so
// that a buffer is appended without moving what came before it. A recording
// costs its own size and less than a block besides.

#include <QtGlobal>
#include <memory>
#include <vector>

namespace lirabel {

class Recording {
public:
    static constexpr int BytesPerFrame = 4;
    static constexpr qint64 BlockFrames = 44100;

    qint64 frames() const { return frames_; }
    void clear();
    // Appends `count` frames from data.
    void append(const char *data, qint64 count);
    // Copies `count` frames from frame `from` on into out; the range must lie
    // inside the recording.
    void copyOut(qint64 from, char *out, qint64 count) const;
    // The left and right sample of one frame.
    qint16 sample(qint64 frame, int channel) const;
    qint64 bytesHeld() const { return qint64(blocks_.size()) * BlockFrames * BytesPerFrame; }

private:
    std::vector<std::unique_ptr<qint16[]>> blocks_;
    qint64 frames_ = 0;
};

} // namespace lirabel
